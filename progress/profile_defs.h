#pragma once
// The player profile record and its constants. The record is mirrored in profiles.dat
// (see profile_file.h for the byte layout).
#include <array>
#include <cstdint>

struct clProfileManagerDefs {
  static constexpr int32_t cDATA_VERSION = 1;
  static constexpr const char* cDATA_FILENAME = "profiles.dat";
  // The product unlocked through the social page; the purchase queries skip it.
  static constexpr int32_t cSOCIAL_UNLOCKABLE_PRODUCT_ID = 1;
  static constexpr int32_t cPRODUCT_COUNT = 25;
  // Ranges no game can leave: a stored value outside them is damage, not progress.
  static constexpr int32_t cMAX_PLAYER_LEVEL = 1'000'000;
  static constexpr int64_t cMAX_TOKENS = 1'000'000'000'000'000;  // 10^15
  static constexpr int32_t cMAX_UPGRADE_LEVEL = 100;
  static constexpr int32_t cMAX_RATE_COUNT = 21;  // the poll that disables the prompt for good

  struct stPrefs {
    int32_t pLanguage = 0;
    bool pVibration = true;
  };
  struct stScore {
    int32_t pPrevious = 0;  // carried through as read
    int32_t pCurrent = 0;   // points of the last race
    int32_t pBest = 0;      // running total of all races' points
    bool pNewBest = false;  // not stored
    int32_t pLevel = 0;     // 0-based index of the next race
    int32_t pBossLevel = 0;
  };
  struct stShop {
    int64_t pTokens = 0;  // the player's money
    int32_t pIndex = 0;   // selected product
    // Owned/unlocked flags; product 0 is owned from the start.
    std::array<bool, cPRODUCT_COUNT> pProduct = {true};
  };
  struct stRate {
    bool pEnabled = true;
    bool pActive = true;  // not stored: every run starts with true
    bool pReview = false;
    int32_t pCount = 0;
  };
  struct stStore {
    bool pNoAds = false;
  };
  struct stIdleData {
    int32_t strengthLevel = 0;
    int32_t speedLevel = 0;
    int32_t skippingLevel = 0;
    int32_t offlineLevel = 0;
    int32_t targetLevel = 0;
    int64_t lastSession = 0;  // local date-time ticks of the last idle save
  };

  struct clData {
    int32_t pVersion = cDATA_VERSION;
    bool pTutorial = true;
    stPrefs pPrefs;
    stScore pScore;
    stShop pShop;
    stRate pRate;
    stStore pStore;
    stIdleData pIdleData;
  };
};
