/*
 * Keeps one process-wide set of values that is filled on first read or by an explicit apply. Both
 * ways end in the same apply function, which marks the set as loaded.
 */
#include "services/dev_tools/dev_settings.h"

#include "platform/base/files.h"
#include "platform/settings/settings.h"

namespace {

struct Values {
  bool loaded = false;
  std::string storeScreenshotKey = clDevToolSettings::cDEFAULT_STORE_SCREENSHOT_KEY;
  bool tutorialRaces = false;
};

Values gValues;

const Values& values() {
  if (!gValues.loaded) {
    vr::Settings s;
    s.loadDefaults(vr::Files::dataFolder() + "/Project/Settings.json");
    clDevToolSettings::mApply(s);
  }
  return gValues;
}

}  // namespace

void clDevToolSettings::mApply(const vr::Settings& aSettings) {
  gValues.loaded = true;
  gValues.storeScreenshotKey = aSettings.get(cKEY_STORE_SCREENSHOT_KEY, cDEFAULT_STORE_SCREENSHOT_KEY);
  gValues.tutorialRaces = aSettings.getBool(cKEY_TUTORIAL_RACES, false);
}

// The reference points into the shared values, so a later apply or reset changes the text behind
// it.
const std::string& clDevToolSettings::mStoreScreenshotKey() { return values().storeScreenshotKey; }
bool clDevToolSettings::mTutorialRaces() { return values().tutorialRaces; }
void clDevToolSettings::mReset() { gValues = Values(); }
