/*
 * Holds the player's profile in memory, loads it at start and writes it back whole. Creation sets
 * defaults, then reads the file; one that cannot be loaded is copied or moved aside, so a later
 * save does not destroy the only copy. The score, token and shop setters change memory only and
 * need mSaveData after them, while the preference and rating ones save at once. Byte layout and
 * range checks belong to clProfileFile.
 */
#include "progress/profile_manager.h"

#include <filesystem>
#include <span>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "progress/profile_file.h"
#include "core/aux_functions.h"
#include "core/game_data.h"

using Defs = clProfileManagerDefs;

void clProfileManager::declare(vr::TypeBuilder<clProfileManager>&) {}

void clProfileManager::onCreate() {
  // Decoding leaves fields the file does not supply untouched, so these defaults are what a short
  // file ends up with.
  pData = clData();
  // Starts at the present, so a profile without a stored session time does not look as if it was
  // last played at tick 0.
  pData.pIdleData.lastSession = vr::Clock::localNowTicks();
  pFilePath = clAuxFunctions::mGetApplicationSavePath() + Defs::cDATA_FILENAME;
  // A run killed mid-save leaves its temp file behind; it is never the truth.
  vr::Files::removeStaleTemp(pFilePath);
  mInitiate();
}

void clProfileManager::mInitiate() {
  // Taken before the first save below creates the file, so it tells whether a profile was there at
  // start.
  pDataExists = vr::Files::exists(pFilePath);
  pStoredLanguage = -1;
  if (!pDataExists) {
    mSaveData();
    return;
  }
  // The language the player chose last time is the one the interface starts in; a column
  // the tables do not have leaves the default.
  const int32_t language = mLoadData() ? pData.pPrefs.pLanguage : -1;
  // A failed load arrives here as -1, even if a short file did supply a language; the interface
  // then keeps its default.
  if (language >= 0 && language <= clGameData::cLANGUAGE_LAST_IDX) {
    clGameData::pLocalization.pLanguageIdx = language;
    pStoredLanguage = language;
  }
}

bool clProfileManager::mLoadData() {
  std::vector<uint8_t> bytes;
  std::string error;
  // Only the layout's bytes: a huge or endless file cannot stall the boot or fill memory, and
  // what follows the last field is ignored anyway.
  if (!vr::Files::readAll(pFilePath, bytes, &error, clProfileFile::cFILE_SIZE)) {
    vr::logLine("clProfiles::mLoadData -> Exception: " + error + mKeepAside(nullptr));
    return false;
  }
  if (!clProfileFile::mDecode(bytes, pData, error)) {
    // The read worked, so the bytes are passed on and a copy is written beside the original. The
    // failed read above has no bytes to give and moves the file instead.
    vr::logLine("clProfiles::mLoadData -> Exception: " + error + mKeepAside(&bytes));
    return false;
  }
  return true;
}

// The returned text is meant to be appended to the caller's log line.
std::string clProfileManager::mKeepAside(const std::vector<uint8_t>* aBytes) {
  const std::string bad = pFilePath + cBAD_FILE_SUFFIX;
  std::string error;
  if (aBytes) {
    if (vr::Files::atomicWrite(bad, *aBytes, &error)) return " (kept as " + bad + ")";
    return " (could not keep a copy: " + error + ")";
  }
  // Unreadable as a whole: move it aside so that the next save cannot replace it.
  if (!vr::Files::exists(pFilePath)) return "";
  std::error_code ec;
  std::filesystem::rename(pFilePath, bad, ec);
  if (!ec) return " (moved to " + bad + ")";
  return " (could not move it aside: " + ec.message() + ")";
}

bool clProfileManager::mSaveData() {
  std::string error;
  clProfileFile::Record record;
  const size_t n = clProfileFile::mEncode(pData, record);
  // The record is not zeroed, so only the `n` bytes that mEncode filled are written.
  if (!vr::Files::atomicWrite(pFilePath, std::span<const uint8_t>(record.data(), n), &error)) {
    vr::logLine("clProfiles::mSaveData -> Exception: " + error);
    return false;
  }
  return true;
}

void clProfileManager::mSetPrefsLanguage(int32_t aIdx) {
  pData.pPrefs.pLanguage = aIdx;
  mSaveData();
}

void clProfileManager::mSetVibration(bool value) {
  pData.pPrefs.pVibration = value;
  mSaveData();
}

void clProfileManager::mGetScore(int32_t& aPrevious, int32_t& aCurrent, int32_t& aBest, bool& aNewBest) const {
  aPrevious = pData.pScore.pPrevious;
  aCurrent = pData.pScore.pCurrent;
  aBest = pData.pScore.pBest;
  aNewBest = pData.pScore.pNewBest;
}

// pBest adds up rather than keeping a maximum: scores of 30 and then 50 leave pCurrent at 50 and
// pBest at 80. Call it once per race, or the points count twice.
void clProfileManager::mSetScore(int32_t aValue) {
  pData.pScore.pCurrent = aValue;
  // 32-bit wrap-around like the stored field, without signed-overflow UB.
  pData.pScore.pBest = int32_t(uint32_t(pData.pScore.pBest) + uint32_t(aValue));
}

void clProfileManager::mAddShopTokens(int64_t aValue) {
  pData.pShop.pTokens = int64_t(uint64_t(pData.pShop.pTokens) + uint64_t(aValue));
}

void clProfileManager::mDecShopTokens(int64_t aValue) {
  int64_t left = int64_t(uint64_t(pData.pShop.pTokens) - uint64_t(aValue));
  // Spending more than the balance is not refused: 30 minus 50 leaves 0. Callers have to compare
  // the price with the balance first.
  pData.pShop.pTokens = left < 0 ? 0 : left;
}

void clProfileManager::mSetShopData(const stShop& aData) {
  pData.pShop.pTokens = aData.pTokens;
  pData.pShop.pIndex = aData.pIndex;
  for (size_t i = 0; i < pData.pShop.pProduct.size(); ++i) pData.pShop.pProduct[i] = aData.pProduct[i];
}

bool clProfileManager::mGetShopPurchaseState(int32_t aID) const {
  if (aID < 0 || aID >= Defs::cPRODUCT_COUNT) {
    vr::logLine("ERROR: clProfileManager::mGetShopPurchaseState: no product " + std::to_string(aID));
    return false;
  }
  return pData.pShop.pProduct[size_t(aID)];
}

bool clProfileManager::mGetProductsAvailableForPurchase() const {
  for (int32_t i = 0; i < Defs::cPRODUCT_COUNT; ++i)
    if (i != Defs::cSOCIAL_UNLOCKABLE_PRODUCT_ID && !pData.pShop.pProduct[size_t(i)]) return true;
  return false;
}

int32_t clProfileManager::mGetRandomProductForPurchase() const {
  std::vector<int32_t> open;
  for (int32_t i = 0; i < Defs::cPRODUCT_COUNT; ++i)
    if (i != Defs::cSOCIAL_UNLOCKABLE_PRODUCT_ID && !pData.pShop.pProduct[size_t(i)]) open.push_back(i);
  if (open.empty()) {
    vr::logLine("ERROR: There are no more products available for unlock!");
    // 0 is also a valid product index, one owned by default. mGetProductsAvailableForPurchase
    // tells beforehand whether anything is left.
    return 0;
  }
  return open[size_t(vr::Random::rangeInt(0, int(open.size())))];
}

// Asking has a side effect: each call while the prompt is enabled and active raises the stored
// count and saves.
bool clProfileManager::mGetRate() {
  auto& rate = pData.pRate;
  if (!rate.pEnabled || !rate.pActive) return false;
  ++rate.pCount;
  mSaveData();
  if (rate.pCount == cRATE_AT_RUN_A || rate.pCount == cRATE_AT_RUN_B) {
    // Later calls in this run return early without counting, so the count stays here until the
    // next run.
    rate.pActive = false;  // once per run; not saved
    return true;
  }
  // Past the second prompt the feature is switched off for good. This needs its own save, since
  // the one above still stored pEnabled as true.
  if (rate.pCount > cRATE_AT_RUN_B) {
    rate.pEnabled = false;
    mSaveData();
  }
  return false;
}

void clProfileManager::mSetRate(int32_t aAction) {
  // Actions 1 and 2 both end the prompts, and 1 also records a review. Any other value changes
  // nothing but still saves.
  if (aAction == 2) {
    pData.pRate.pEnabled = false;
  } else if (aAction == 1) {
    pData.pRate.pEnabled = false;
    pData.pRate.pReview = true;
  }
  mSaveData();
}
