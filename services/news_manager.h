#pragma once
// The news manager: downloads the feed's list of entries (game id, title, video address, two
// store links) and then the promotional video of one entry, keeps its progress in
// newsdata.dat and rotates to the next entry at the start after a video was shown. Made from
// "Managers/NewsManager" when the feed's server address is set, registered as
// clGameRefs::pNewsManager. Main thread only; a download runs across frames through the
// engine's web system and its file is written off the main thread, so no frame waits on the
// network or the disk for it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/threads.h"
#include "platform/scene/component.h"
#include "platform/scene/routine.h"
#include "platform/templates/type_registry.h"
#include "services/news_defs.h"

class clNewsManager : public vr::Behaviour {
  VR_TYPE(clNewsManager, vr::Behaviour)

 public:
  using stEntry = clNewsManagerDefs::stEntry;
  using clData = clNewsManagerDefs::clData;

  static constexpr int32_t cDATA_VERSION = clNewsManagerDefs::cDATA_VERSION;
  static constexpr const char* cDATA_FILENAME = clNewsManagerDefs::cDATA_FILENAME;
  static constexpr const char* cINFO_FILENAME = clNewsManagerDefs::cINFO_FILENAME;
  static constexpr const char* cVIDEO_FILENAME = clNewsManagerDefs::cVIDEO_FILENAME;
  static constexpr int32_t cRESULT_OK = 0;
  static constexpr int32_t cRESULT_NO_CONNECTION = 1;
  static constexpr int32_t cRESULT_USER_CANCEL = 2;
  static constexpr int32_t cRESULT_ERROR_MISC = 3;
  // 25 February 2017 00:00 in ticks of 100 ns since 1 January of year 1; not consulted.
  static constexpr int64_t cACTIVATE_DATE = 636235776000000000;

  enum class enPrgCtrl : int32_t { Null = 0, Analize = 1, Idle = 2, Download = 3, Resolver = 4, Show = 5, Ready = 6 };
  enum class enDownType : int32_t { Null = 0, Info = 1, Video = 2 };

  static void declare(vr::TypeBuilder<clNewsManager>& t);

  // ---- authored: limits of one download ----
  float pConnectTimeout = 10.f;             // seconds to set up the connection
  float pTimeout = 30.f;                    // seconds for the whole transfer
  int32_t pInfoMaxBytes = 1 << 20;          // largest list accepted
  int32_t pVideoMaxBytes = 32 << 20;        // largest video accepted
  int32_t pMaxRedirects = 3;                // redirects followed (none when https is required)

  // ---- state ----
  enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
  clData pData;
  enDownType pDownType = enDownType::Null;
  std::string pDataFile, pInfoFile, pVideoFile;  // save folder + the three file names
  std::vector<stEntry> pEntryList;               // in file order
  std::string pStoreURL;                         // store link of the entry being shown

  // The manager is in Ready: nothing more happens in this run.
  bool mItsReady() const { return pPrgCtrl == enPrgCtrl::Ready; }
  // The current entry's video is downloaded and on disk and the entry has a store link; on
  // success pStoreURL becomes that link.
  bool mCanShow();
  // Marks the current video shown and saves the state (the next start rotates).
  void mShow();
  const std::string& mGetVideoFilePath() const { return pVideoFile; }
  // The current entry's title, or "" when the index is outside the list.
  std::string mGetGameTitle() const;
  // Moves on after a shown video: the next entry (skipping this game's own), or the list again
  // once past its end. Saves the state and goes to Analize.
  void mEndGameRun();
  // End of a download: cRESULT_OK goes to Resolver, anything else to Ready.
  void mDownloadFileCallback(int32_t aResult);
  // Reads newsdata.dat; false and one log line on failure (the fields read before it stay).
  bool mLoadData();
  // Replaces newsdata.dat atomically with the state as it is now. Before the first frame the
  // file is written at once (false and one log line on failure); from then on it is written
  // off the main thread (the file is synced to disk): true, and a failure is logged when the
  // write ends. Saves keep their order; the last one is finished when the manager goes.
  bool mSaveData();
  // Appends the records of newsinfo.dat to the list; false and one log line when it is bad
  // (the records read before the fault stay).
  bool mLoadInfo();
  // Opens pStoreURL in the system browser (http and https only); false, logged, otherwise.
  bool mOpenStore() const;

  // A state save is under way or waiting for the one before it.
  bool mSaving() const { return pSaving || pSavePending; }

  // The address the list is fetched from: the feed setting + "/newsfeed/newsinfo.dat", or ""
  // without a setting.
  static std::string mFeedAddress();
  // Where a downloaded list waits until it has been read whole (never read by the game).
  std::string mInfoDownloadFile() const { return pInfoFile + ".download"; }
  // Where a downloaded video waits until the decoder has opened it (never played).
  std::string mVideoDownloadFile() const { return pVideoFile + ".download"; }

 protected:
  // Default state, the paths, then mInitiate: the state file (loaded, or written with the
  // defaults) and the list when it is on disk.
  void onCreate() override;
  // Chooses the first step from the state.
  void onStart() override;
  void onUpdate() override;
  // Finishes the state saves still under way.
  void onDestroy() override;

 private:
  struct WriteJob;

  void mInitiate();
  void mResetData();
  bool mIndexInList() const;
  void mRequestDownload(enDownType aType);
  void mResolver();
  void mAnalize();
  // GETs `aUrl` into `aTarget` across frames, then reports through mDownloadFileCallback.
  vr::Routine mDownloadFile(std::string aUrl, std::string aTarget, int32_t aMaxBytes);
  // Why `aUrl` may not be fetched, or "" when it may.
  static std::string mRefuseAddress(const std::string& aUrl);

  // Starts the newest waiting state save once the one before has ended; logs a failed one.
  void mPumpSave();

  std::unique_ptr<vr::WorkerThread> pWriter;  // writes a downloaded file off the main thread
  std::unique_ptr<vr::WorkerThread> pSaver;   // writes newsdata.dat off the main thread
  std::shared_ptr<WriteJob> pSaving;          // the state save under way, or none
  bool pSavePending = false;                  // a save was asked for while one was under way
};
