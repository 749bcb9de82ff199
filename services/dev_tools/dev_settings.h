#pragma once
// The development settings of the game's aids: the key that takes store screenshots and
// whether a new profile's first race is played as the tutorial. The app may hand over its
// loaded settings with mApply; until then the first read loads <content>/Project/Settings.json
// (plus the environment overrides, VELOCRUN_<KEY>) itself.
#include <string>

namespace vr {
class Settings;
}

class clDevToolSettings {
 public:
  static constexpr const char* cKEY_STORE_SCREENSHOT_KEY = "storeScreenshotKey";
  static constexpr const char* cKEY_TUTORIAL_RACES = "tutorialRaces";
  static constexpr const char* cDEFAULT_STORE_SCREENSHOT_KEY = "a";

  // Takes the values from `aSettings` (replacing what was read before).
  static void mApply(const vr::Settings& aSettings);
  // The key name that takes a store screenshot when released ("a" unless set).
  static const std::string& mStoreScreenshotKey();
  // A race at level 0 while the profile's tutorial flag is set is a tutorial race (off unless set).
  static bool mTutorialRaces();
  // Forgets every value: the next read loads the defaults file again (tests).
  static void mReset();
};
