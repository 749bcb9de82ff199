#pragma once
// The settings the platform services read: the ad provider's application key, the privacy
// policy's address, the device-tools plug-in's class path and the news feed's server. The app hands over its loaded
// settings with mApply; until then the first read loads <content>/Project/Settings.json
// (plus the environment overrides) itself.
#include <string>

namespace vr {
class Settings;
}

class clServiceSettings {
 public:
  static constexpr const char* cKEY_AD_APP_KEY = "adAppKey";
  static constexpr const char* cKEY_PRIVACY_POLICY_URL = "privacyPolicyUrl";
  static constexpr const char* cKEY_DEVICE_TOOLS_CLASS = "deviceToolsClass";
  static constexpr const char* cKEY_NEWS_FEED_URL = "newsFeedUrl";
  static constexpr const char* cKEY_NEWS_FEED_REQUIRE_HTTPS = "newsFeedRequireHttps";

  // Takes the values from `aSettings` (replacing what was read before).
  static void mApply(const vr::Settings& aSettings);
  // The ad provider's application key (48 hexadecimal characters when valid); may be empty.
  static const std::string& mAdAppKey();
  // The privacy policy's web address; may be empty.
  static const std::string& mPrivacyPolicyUrl();
  // The device-tools plug-in's class path.
  static const std::string& mDeviceToolsClass();
  // The news feed server's base address (no trailing "/"); empty: the game has no news feed
  // and makes no request for one.
  static const std::string& mNewsFeedUrl();
  // Whether the feed and the videos it lists must be fetched over https (default false).
  static bool mNewsFeedRequireHttps();
  // Forgets every value: the next read loads the defaults file again (tests).
  static void mReset();
};
