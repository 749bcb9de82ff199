/*
 * Keeps one process-wide copy of the service settings, which the getters read through values().
 * The first read loads the defaults file unless mApply has already filled the copy. Both routes
 * end in mApply, so defaults and clean-up of the values are the same for either.
 */
#include "services/service_settings.h"

#include "platform/base/files.h"
#include "platform/settings/settings.h"

namespace {

struct Values {
  bool loaded = false;
  std::string adAppKey;
  std::string privacyPolicyUrl;
  std::string deviceToolsClass;
  std::string newsFeedUrl;
  bool newsFeedRequireHttps = false;
};

Values gValues;

// The plug-in's class path when no setting names one.
constexpr const char* cDEFAULT_DEVICE_TOOLS_CLASS = "com.velocrun.tools.DeviceTools";

// The getters return references into gValues, so text held by a caller changes when mApply or
// mReset runs; copy it to keep it.
const Values& values() {
  if (!gValues.loaded) {
    vr::Settings s;
    s.loadDefaults(vr::Files::dataFolder() + "/Project/Settings.json");
    clServiceSettings::mApply(s);
  }
  return gValues;
}

}  // namespace

void clServiceSettings::mApply(const vr::Settings& aSettings) {
  // Marks the copy as filled, so a later read does not replace the app's settings with the
  // defaults file.
  gValues.loaded = true;
  gValues.adAppKey = aSettings.get(cKEY_AD_APP_KEY);
  gValues.privacyPolicyUrl = aSettings.get(cKEY_PRIVACY_POLICY_URL);
  gValues.deviceToolsClass = aSettings.get(cKEY_DEVICE_TOOLS_CLASS, cDEFAULT_DEVICE_TOOLS_CLASS);
  // The feed's path is appended with its own "/".
  std::string feed = aSettings.get(cKEY_NEWS_FEED_URL);
  while (!feed.empty() && feed.back() == '/') feed.pop_back();
  gValues.newsFeedUrl = feed;
  gValues.newsFeedRequireHttps = aSettings.getBool(cKEY_NEWS_FEED_REQUIRE_HTTPS, false);
}

const std::string& clServiceSettings::mAdAppKey() { return values().adAppKey; }
const std::string& clServiceSettings::mPrivacyPolicyUrl() { return values().privacyPolicyUrl; }
const std::string& clServiceSettings::mDeviceToolsClass() { return values().deviceToolsClass; }
const std::string& clServiceSettings::mNewsFeedUrl() { return values().newsFeedUrl; }
bool clServiceSettings::mNewsFeedRequireHttps() { return values().newsFeedRequireHttps; }

void clServiceSettings::mReset() { gValues = Values(); }
