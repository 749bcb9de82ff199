#include "services/news_manager.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/device/browser.h"
#include "platform/video/video_probe.h"
#include "platform/web/web_system.h"
#include "services/news_file.h"
#include "services/service_settings.h"
#include "core/aux_functions.h"
#include "core/game_defs.h"

namespace {

bool startsWithNoCase(const std::string& s, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

std::chrono::milliseconds toMs(float aSeconds) {
  return std::chrono::milliseconds(static_cast<int64_t>(std::max(0.001f, aSeconds) * 1000.f));
}

}  // namespace

// Bytes on their way to disk (a downloaded body, or the state); the worker fills `ok` and
// `error` before `done`.
struct clNewsManager::WriteJob {
  vr::WebRequest request;     // a download's body
  std::vector<uint8_t> bytes;  // or these
  std::string path;
  std::string videoPath;  // when set: `path` is a staged video that replaces this one once it opens
  std::atomic<bool> done{false};
  bool ok = false;
  std::string error;
};

void clNewsManager::declare(vr::TypeBuilder<clNewsManager>& t) {
  t.field<&clNewsManager::pConnectTimeout>("pConnectTimeout")
      .field<&clNewsManager::pTimeout>("pTimeout")
      .field<&clNewsManager::pInfoMaxBytes>("pInfoMaxBytes")
      .field<&clNewsManager::pVideoMaxBytes>("pVideoMaxBytes")
      .field<&clNewsManager::pMaxRedirects>("pMaxRedirects");
}

void clNewsManager::onCreate() {
  pEntryList.clear();
  pData = clData();
  pPrgCtrl = enPrgCtrl::Null;
  pDownType = enDownType::Null;
  const std::string folder = clAuxFunctions::mGetApplicationSavePath();
  pDataFile = folder + cDATA_FILENAME;
  pInfoFile = folder + cINFO_FILENAME;
  pVideoFile = folder + cVIDEO_FILENAME;
  // Leftovers of a run that was killed while it wrote one of them.
  for (const std::string& path : {pDataFile, pInfoFile, pVideoFile, mInfoDownloadFile(), mVideoDownloadFile()})
    vr::Files::removeStaleTemp(path);
  std::remove(mInfoDownloadFile().c_str());
  std::remove(mVideoDownloadFile().c_str());
  mInitiate();
}

void clNewsManager::mInitiate() {
  if (vr::Files::exists(pDataFile))
    mLoadData();
  else
    mSaveData();
  if (vr::Files::exists(pInfoFile)) mLoadInfo();
}

void clNewsManager::onStart() {
  if (!pData.pInfo) {
    mRequestDownload(enDownType::Info);
  } else if (!mIndexInList()) {
    // The index came from the file: a list that is gone or shorter is fetched again.
    mResetData();
    mRequestDownload(enDownType::Info);
  } else if (!pData.pVideo) {
    mRequestDownload(enDownType::Video);
  } else if (pData.pShown) {
    mEndGameRun();
  } else {
    pPrgCtrl = enPrgCtrl::Ready;
  }
}

void clNewsManager::onDestroy() {
  if (pSaver) pSaver->join();
  if (pSaving && !pSaving->ok) vr::logLine("clNewsfeed::mSaveData -> Exception: " + pSaving->error);
  pSaving.reset();
  if (pSavePending) {
    // The last state must reach the disk even when the game is closing.
    pSavePending = false;
    std::string error;
    if (!clNewsFile::mSaveData(pDataFile, pData, error)) vr::logLine("clNewsfeed::mSaveData -> Exception: " + error);
  }
}

void clNewsManager::onUpdate() {
  mPumpSave();
  switch (pPrgCtrl) {
    case enPrgCtrl::Download: {
      // Idle first: a download refused up front reports before startRoutine returns.
      pPrgCtrl = enPrgCtrl::Idle;
      if (pDownType == enDownType::Info) {
        startRoutine(mDownloadFile(mFeedAddress(), mInfoDownloadFile(), pInfoMaxBytes));
      } else {
        const std::string url = mIndexInList() ? pEntryList[size_t(pData.pEntryIdx)].pURL : std::string();
        startRoutine(mDownloadFile(url, pVideoFile, pVideoMaxBytes));
      }
      break;
    }
    case enPrgCtrl::Resolver: mResolver(); break;
    case enPrgCtrl::Analize: mAnalize(); break;
    case enPrgCtrl::Idle:
    case enPrgCtrl::Show:
    case enPrgCtrl::Ready:
    case enPrgCtrl::Null: break;
  }
}

void clNewsManager::mResetData() {
  pData.pEntryIdx = 0;
  pData.pInfo = false;
  pData.pVideo = false;
  pData.pShown = false;
}

bool clNewsManager::mIndexInList() const {
  return pData.pEntryIdx >= 0 && size_t(pData.pEntryIdx) < pEntryList.size();
}

void clNewsManager::mRequestDownload(enDownType aType) {
  pDownType = aType;
  pPrgCtrl = enPrgCtrl::Download;
}

std::string clNewsManager::mFeedAddress() {
  const std::string& server = clServiceSettings::mNewsFeedUrl();
  return server.empty() ? std::string() : server + clNewsManagerDefs::cINFO_PATH;
}

std::string clNewsManager::mRefuseAddress(const std::string& aUrl) {
  if (aUrl.empty()) return "no address to download (the news feed server or the entry's video address is not set)";
  if (clServiceSettings::mNewsFeedRequireHttps()) {
    if (!startsWithNoCase(aUrl, "https://"))
      return "refused \"" + aUrl + "\": only https addresses are fetched (setting " +
             clServiceSettings::cKEY_NEWS_FEED_REQUIRE_HTTPS + ")";
  } else if (!startsWithNoCase(aUrl, "http://") && !startsWithNoCase(aUrl, "https://")) {
    return "refused \"" + aUrl + "\": only http and https addresses are fetched";
  }
  return {};
}

vr::Routine clNewsManager::mDownloadFile(std::string aUrl, std::string aTarget, int32_t aMaxBytes) {
  if (std::string why = mRefuseAddress(aUrl); !why.empty()) {
    vr::logLine("NF: Error: " + why);
    mDownloadFileCallback(cRESULT_ERROR_MISC);
    co_return;
  }
  vr::WebOptions options;
  options.connectTimeout = toMs(pConnectTimeout);
  options.totalTimeout = toMs(pTimeout);
  options.maxBodyBytes = size_t(std::max(0, aMaxBytes));
  // A redirect could lead an https fetch to plain http: with https required none is followed.
  options.maxRedirects = clServiceSettings::mNewsFeedRequireHttps() ? 0 : std::max(0, pMaxRedirects);
  vr::WebRequest request = vr::webGet(aUrl, options);
  while (!request.done()) co_await vr::NextFrame{};

  std::string failure;
  if (!request.succeeded()) {
    failure = request.errorText();
  } else if (request.httpStatus() < 200 || request.httpStatus() > 299) {
    failure = "server answered HTTP status " + std::to_string(request.httpStatus()) + " for " + aUrl +
              " (only a 2xx answer is a download)";
  } else if (request.body().empty() && pDownType == enDownType::Video) {
    failure = "empty video from " + aUrl;
  }
  if (!failure.empty()) {
    vr::logLine("NF: Error: " + failure);
    mDownloadFileCallback(cRESULT_ERROR_MISC);
    co_return;
  }

  // A video of megabytes takes its time to reach the disk (fsync): not on the main thread.
  // Freeing the body costs time too: the worker drops it, this routine keeps no copy.
  auto job = std::make_shared<WriteJob>();
  job->request = std::move(request);
  job->path = aTarget;
  if (pDownType == enDownType::Video) {
    // A body that is whole but no video (an error page, a picture) must not replace the one
    // on disk: it waits beside it until the decoder has opened it.
    job->path = mVideoDownloadFile();
    job->videoPath = aTarget;
  }
  const std::string url = aUrl;
  pWriter = std::make_unique<vr::WorkerThread>(
      [url](std::shared_ptr<WriteJob> aJob) {
        std::string why;
        aJob->ok = vr::Files::atomicWrite(aJob->path, aJob->request.body(), &why);
        aJob->request = vr::WebRequest();
        if (!aJob->ok) {
          aJob->error = "could not write " + aJob->path + ": " + why;
        } else if (!aJob->videoPath.empty()) {
          if (!vr::videoPlays(aJob->path, &why)) {
            aJob->ok = false;
            aJob->error = "the video from " + url + " cannot be played: it " + why;
          } else if (std::rename(aJob->path.c_str(), aJob->videoPath.c_str()) != 0) {
            aJob->ok = false;
            aJob->error = "could not write " + aJob->videoPath + ": " + std::strerror(errno);
          }
          if (!aJob->ok) std::remove(aJob->path.c_str());
        }
        aJob->done.store(true, std::memory_order_release);
      },
      job);
  while (!job->done.load(std::memory_order_acquire)) co_await vr::NextFrame{};
  pWriter->join();
  if (!job->ok) {
    vr::logLine("NF: Error: " + job->error);
    mDownloadFileCallback(cRESULT_ERROR_MISC);
    co_return;
  }
  mDownloadFileCallback(cRESULT_OK);
}

void clNewsManager::mDownloadFileCallback(int32_t aResult) {
  if (aResult == cRESULT_OK) {
    vr::logLine("NF: DownloadFile.OK");
    pPrgCtrl = enPrgCtrl::Resolver;
  } else {
    vr::logLine("NF: DownloadFile.Error");
    pPrgCtrl = enPrgCtrl::Ready;
  }
}

void clNewsManager::mResolver() {
  if (pDownType == enDownType::Video) {
    pData.pVideo = true;
    pPrgCtrl = enPrgCtrl::Ready;
  } else {
    // The list replaces the one on disk only once it has been read whole.
    const std::string staged = mInfoDownloadFile();
    std::vector<uint8_t> bytes;
    std::vector<stEntry> fresh;
    std::string error;
    bool ok = vr::Files::readAll(staged, bytes, &error) && clNewsFile::mDecodeInfo(bytes, fresh, error);
    if (ok && fresh.empty()) {
      // Nothing to show is no reason to lose the list the player had.
      ok = false;
      error = "the list from " + mFeedAddress() + " holds no entries; the one on disk is kept";
    }
    if (ok && std::rename(staged.c_str(), pInfoFile.c_str()) != 0) {
      ok = false;
      error = "could not replace " + pInfoFile + ": " + std::strerror(errno);
    }
    if (!ok) {
      std::remove(staged.c_str());
      vr::logLine("clNewsManager::mResolver -> Exception: " + error);
      pPrgCtrl = enPrgCtrl::Null;
    } else {
      pEntryList = std::move(fresh);
      mResetData();
      pData.pInfo = true;
      pPrgCtrl = enPrgCtrl::Analize;
    }
  }
  mSaveData();
}

void clNewsManager::mAnalize() {
  if (pData.pInfo && !mIndexInList()) {
    // An empty (or too short) list: nothing to show in this run; said once, not every frame.
    vr::logLine("clNewsfeed:Analize -> Invalid EntryIdx");
    pPrgCtrl = enPrgCtrl::Ready;
    return;
  }
  if (mIndexInList() && pEntryList[size_t(pData.pEntryIdx)].pAppID == clGameDefs::cAPP_ID)
    pData.pEntryIdx = (pData.pEntryIdx + 1) % int32_t(pEntryList.size());
  mRequestDownload(pData.pInfo ? enDownType::Video : enDownType::Info);
}

void clNewsManager::mEndGameRun() {
  if (!pData.pShown) {
    pPrgCtrl = enPrgCtrl::Ready;
    return;
  }
  pData.pEntryIdx += 1;
  pData.pVideo = false;
  pData.pShown = false;
  if (!mIndexInList()) mResetData();  // past the end: the list itself is fetched again
  if (mIndexInList() && pEntryList[size_t(pData.pEntryIdx)].pAppID == clGameDefs::cAPP_ID)
    pData.pEntryIdx = (pData.pEntryIdx + 1) % int32_t(pEntryList.size());
  mSaveData();
  pPrgCtrl = enPrgCtrl::Analize;
}

bool clNewsManager::mCanShow() {
  if (!pData.pVideo || !mIndexInList() || !vr::Files::exists(pVideoFile)) return false;
  const std::string& link = pEntryList[size_t(pData.pEntryIdx)].pAndroid;
  if (link.empty()) return false;
  pStoreURL = link;
  return true;
}

void clNewsManager::mShow() {
  pData.pShown = true;
  mSaveData();
}

std::string clNewsManager::mGetGameTitle() const {
  return mIndexInList() ? pEntryList[size_t(pData.pEntryIdx)].pName : std::string();
}

bool clNewsManager::mOpenStore() const {
  if (pStoreURL.empty()) {
    vr::logLine("WARNING: clNewsManager: no store link to open");
    return false;
  }
  // The browser opener takes http and https only, as one argument, without a shell.
  return vr::openInBrowser(pStoreURL);
}

bool clNewsManager::mLoadData() {
  std::vector<uint8_t> bytes;
  std::string error;
  // A longer file is read up to its record; the rest is not ours.
  if (!vr::Files::readAll(pDataFile, bytes, &error, clNewsFile::cDATA_FILE_SIZE) ||
      !clNewsFile::mDecodeData(bytes, pData, error)) {
    vr::logLine("clNewsfeed::mLoadData -> Exception: " + error);
    return false;
  }
  pData.pVersion = cDATA_VERSION;
  return true;
}

bool clNewsManager::mSaveData() {
  if (!started()) {
    // At creation: nothing else runs yet, the boot may take the time.
    std::string error;
    if (!clNewsFile::mSaveData(pDataFile, pData, error)) {
      vr::logLine("clNewsfeed::mSaveData -> Exception: " + error);
      return false;
    }
    return true;
  }
  // A sync to disk can take milliseconds (more while a video is being written): not in a frame.
  pSavePending = true;
  mPumpSave();
  return true;
}

void clNewsManager::mPumpSave() {
  if (pSaving) {
    if (!pSaving->done.load(std::memory_order_acquire)) return;
    pSaver->join();
    if (!pSaving->ok) vr::logLine("clNewsfeed::mSaveData -> Exception: " + pSaving->error);
    pSaving.reset();
  }
  if (!pSavePending) return;
  pSavePending = false;
  pSaving = std::make_shared<WriteJob>();
  pSaving->bytes = clNewsFile::mEncodeData(pData);
  pSaving->path = pDataFile;
  pSaver = std::make_unique<vr::WorkerThread>(
      [](std::shared_ptr<WriteJob> aJob) {
        aJob->ok = vr::Files::atomicWrite(aJob->path, aJob->bytes, &aJob->error);
        aJob->done.store(true, std::memory_order_release);
      },
      pSaving);
}

bool clNewsManager::mLoadInfo() {
  std::vector<uint8_t> bytes;
  std::string error;
  const size_t cap = size_t(std::max(0, pInfoMaxBytes));
  bool ok = vr::Files::readAll(pInfoFile, bytes, &error, cap + 1);
  if (ok && bytes.size() > cap) {
    ok = false;
    error = pInfoFile + " is over " + std::to_string(cap) + " bytes";
  }
  if (!ok || !clNewsFile::mDecodeInfo(bytes, pEntryList, error)) {
    vr::logLine("clNewsManager::mLoadInfo -> Exception: " + error);
    return false;
  }
  return true;
}
