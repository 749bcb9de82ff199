#pragma once
// Run-time state of the current game, one copy per process: the race's points and tokens,
// the game mode and flags, the player slot and the device's localization.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/math/vec.h"

struct clGameData {
  enum class enGameMode : int32_t { Null = 0, Tutorial = 1, Normal = 2 };

  struct stProperties {
    int32_t pPoints = 0;  // the race's points
    int32_t pTokens = 0;  // tokens collected in the race
  };
  struct stGame {
    enGameMode pMode = enGameMode::Null;
    bool pRunning = false;  // a race is under way; buttons ignore touches while false
    bool pActive = false;
    bool pRated = false;
    bool pPaused = false;
    float pSpeed = 0;
  };
  struct stPlayer {
    int32_t pID = 0;
    vr::Vec3 pPosition;
  };
  struct stLocalization {
    std::string pCountry;   // device country code, e.g. "FR"
    std::string pLanguage;  // device language code
    int32_t pLanguageIdx = 0;  // column of the interface texts
    bool pEurope = false;      // pCountry is one of cCOUNTRY_CODES_EU
  };
  // What the device reports as its locale (read on Android only).
  struct stDeviceLocale {
    std::string pCountry;
    std::string pLanguage;
  };

  static constexpr const char* cLANGUAGE_CODE_ENGLISH = "en";
  static constexpr const char* cLANGUAGE_CODE_PORTUGUES = "pt";
  static constexpr const char* cLANGUAGE_CODE_SPANISH = "es";
  static constexpr const char* cLANGUAGE_CODE_FRENCH = "fr";
  static constexpr const char* cLANGUAGE_CODE_CHINESE = "zh";

  static constexpr int32_t cLANGUAGE_IDX_EN = 0;
  static constexpr int32_t cLANGUAGE_IDX_PT = 1;
  static constexpr int32_t cLANGUAGE_IDX_BR = 2;
  static constexpr int32_t cLANGUAGE_IDX_ES = 3;
  static constexpr int32_t cLANGUAGE_IDX_FR = 4;
  static constexpr int32_t cLANGUAGE_IDX_CN = 5;
  // Last language column; the options menu wraps past it to 0.
  static inline int32_t cLANGUAGE_LAST_IDX = 5;

  // Country codes treated as European, in this order (exact, case-sensitive).
  static constexpr std::array<std::string_view, 65> cCOUNTRY_CODES_EU = {
      "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU",
      "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES",
      "SE", "GB", "GF", "GP", "MQ", "ME", "YT", "RE", "MF", "GI", "AX", "PM", "GL",
      "BL", "SX", "AW", "CW", "WF", "PF", "NC", "TF", "AI", "BM", "IO", "VG", "KY",
      "FK", "MS", "PN", "SH", "GS", "TC", "AD", "LI", "MC", "SM", "VA", "JE", "GG"};

  static stProperties pProperties;
  static stGame pGame;
  static stPlayer pPlayer;
  static stLocalization pLocalization;

  // Where mInitiate reads the device locale on Android; installed by the device tools.
  // Null: the codes stay as they are.
  static inline stDeviceLocale (*pDeviceLocaleSource)() = nullptr;

  // Clears the race state (points, tokens, flags, mode, player) and sets the speed to
  // cGAME_SPEED_DEFAULT; the localization is kept. Before each race and on each reset.
  static void mReset();
  // Fills the localization from the device (Android only) and logs it. Once, at boot.
  static void mInitiate();
  // The language column for a locale name ("pt_BR.UTF-8", "fr", "zh_TW@x"): pt_BR 2, any
  // other pt 1, es 3, fr 4, zh 5; English (0) for anything else, "C" and empty included.
  static int32_t mLanguageIdxFromLocale(std::string_view aLocale);
  // True when `aCountry` is in cCOUNTRY_CODES_EU by exact comparison.
  static bool mIsEuropean(std::string_view aCountry);
  // Back to the static defaults (every field zero, empty or false; tests and shutdown).
  static void mRestoreDefaults();
};

// Defined after the class: the records' member defaults must be complete first.
inline clGameData::stProperties clGameData::pProperties;
inline clGameData::stGame clGameData::pGame;
inline clGameData::stPlayer clGameData::pPlayer;
inline clGameData::stLocalization clGameData::pLocalization;
