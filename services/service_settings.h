#pragma once
// The settings the platform services read: the ad provider's application key, the privacy
// policy's address and the device-tools plug-in's class path. The app hands over its loaded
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

  // Takes the values from `aSettings` (replacing what was read before).
  static void mApply(const vr::Settings& aSettings);
  // The ad provider's application key (48 hexadecimal characters when valid); may be empty.
  static const std::string& mAdAppKey();
  // The privacy policy's web address; may be empty.
  static const std::string& mPrivacyPolicyUrl();
  // The device-tools plug-in's class path.
  static const std::string& mDeviceToolsClass();
  // Forgets every value: the next read loads the defaults file again (tests).
  static void mReset();
};
