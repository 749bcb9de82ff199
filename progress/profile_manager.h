#pragma once
// The profile store: one player record kept in memory and mirrored whole in profiles.dat in
// the save folder. Created at boot from "Managers/ProfileManager"; no per-frame work; main
// thread only. Accessors change the record in memory; only those that say so save.
#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"
#include "progress/profile_defs.h"

class clProfileManager : public vr::Behaviour {
  VR_TYPE(clProfileManager, vr::Behaviour)

 public:
  using stPrefs = clProfileManagerDefs::stPrefs;
  using stShop = clProfileManagerDefs::stShop;
  using stIdleData = clProfileManagerDefs::stIdleData;
  using clData = clProfileManagerDefs::clData;

  // The rating prompt fires when the poll count reaches one of these.
  static constexpr int32_t cRATE_AT_RUN_A = 10;
  static constexpr int32_t cRATE_AT_RUN_B = 20;
  // Suffix of the copy kept of a profile file that failed to load.
  static constexpr const char* cBAD_FILE_SUFFIX = ".bad";

  // Loads the file if it exists, else writes one with the defaults. Run at creation.
  void mInitiate();
  // Reads the file into the record, field by field; on a failure the fields read so far keep
  // the file's values, the rest keep theirs, the unreadable file is copied to
  // profiles.dat.bad (replacing an older copy), one line is logged and the result is false.
  bool mLoadData();
  // Replaces the file with the whole record, atomically: a failed or interrupted save leaves
  // the previous file as it was. False (and one log line) on failure.
  bool mSaveData();

  void mSetTutorial(bool aEnabled) { pData.pTutorial = aEnabled; }
  bool mGetTutorial() const { return pData.pTutorial; }
  // Saves.
  void mSetPrefsLanguage(int32_t aIdx);
  int32_t mGetPrefsLanguage() const { return pData.pPrefs.pLanguage; }
  // Saves.
  void mSetVibration(bool value);
  bool mGetVibration() const { return pData.pPrefs.pVibration; }

  void mGetScore(int32_t& aPrevious, int32_t& aCurrent, int32_t& aBest, bool& aNewBest) const;
  int32_t mGetScoreCurrent() const { return pData.pScore.pCurrent; }
  int32_t mGetScoreBest() const { return pData.pScore.pBest; }
  int32_t mGetBest() const { return pData.pScore.pBest; }
  // The race's points become the current score and are added to the running total.
  void mSetScore(int32_t aValue);
  void mSetLevel(int32_t aLevel) { pData.pScore.pLevel = aLevel; }
  int32_t mGetLevel() const { return pData.pScore.pLevel; }
  void mSetBossLevel(int32_t aLevel) { pData.pScore.pBossLevel = aLevel; }
  int32_t mGetBossLevel() const { return pData.pScore.pBossLevel; }

  int64_t mGetShopTokens() const { return pData.pShop.pTokens; }
  void mAddShopTokens(int64_t aValue);
  void mSetShopTokens(int64_t aValue) { pData.pShop.pTokens = aValue; }
  // Subtracts; a negative result becomes 0 (callers check affordability first).
  void mDecShopTokens(int64_t aValue);
  int32_t mGetShopIndex() const { return pData.pShop.pIndex; }
  void mSetShopIndex(int32_t aValue) { pData.pShop.pIndex = aValue; }
  // A copy of money, index and flags; change flags through mSetShopData.
  stShop mGetShopData() const { return pData.pShop; }
  void mSetShopData(const stShop& aData);
  // Product aID's flag; false (and a log line) for an id outside 0 to 24.
  bool mGetShopPurchaseState(int32_t aID) const;
  // True when a product other than the social one is not yet owned.
  bool mGetProductsAvailableForPurchase() const;
  // A uniformly drawn product that is not owned (the social one excluded); 0 and a log line
  // when there is none.
  int32_t mGetRandomProductForPurchase() const;

  bool mGetRateEnabled() const { return pData.pRate.pEnabled; }
  // Polls the rating prompt: true at most once per run, at the 10th and 20th poll. Saves.
  bool mGetRate();
  // 2: never ask again, 1: review now, anything else: later. Saves.
  void mSetRate(int32_t aAction);
  bool mGetRateReview() const { return pData.pRate.pReview; }

  void mSetNoAds() { pData.pStore.pNoAds = true; }
  bool mGetNoAds() const { return pData.pStore.pNoAds; }

  stIdleData mGetIdleData() const { return pData.pIdleData; }
  void mSetIdleData(const stIdleData& aData) { pData.pIdleData = aData; }

  // The whole record (tests, the debug console).
  const clData& data() const { return pData; }
  const std::string& filePath() const { return pFilePath; }
  bool dataExists() const { return pDataExists; }
  // The language column read from the file at start; -1 when there was no file, it did not
  // load or it named no column.
  int32_t mStoredLanguage() const { return pStoredLanguage; }

  static void declare(vr::TypeBuilder<clProfileManager>& t);

 protected:
  // Fresh defaults, the path, stale temp files removed, then mInitiate.
  void onCreate() override;

 private:
  // Copies the unreadable file aside; the text to append to the load failure's log line.
  std::string mKeepAside(const std::vector<uint8_t>* aBytes);

  std::string pFilePath;
  clData pData;
  bool pDataExists = false;
  int32_t pStoredLanguage = -1;
};
