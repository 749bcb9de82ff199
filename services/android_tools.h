#pragma once
// Device services of the Android build, through the device-tools plug-in (its class path is
// the setting "deviceToolsClass"). Every function checks the platform first: off Android it
// returns its fixed answer without calling anything. Stateless; main thread only.
#include <cstdint>
#include <string>

#include "core/game_data.h"

namespace vr {
class Texture;
}

class clAndroidTools {
 public:
  clAndroidTools() = delete;
  static constexpr const char* cNOT_ON_ANDROID_LOCALE = "Not on Android Platform when requesting locale";

  // True when the device has a usable network connection; false off Android.
  static bool mIsConnected();
  // The device language as a two-letter code; the fixed sentence above off Android.
  static std::string mGetAndroidLocaleLanguageCode();
  // The device country as a two-letter upper-case code; the fixed sentence above off Android.
  static std::string mGetAndroidLocaleCountryCode();
  // The system's API level; meaningful on Android only (no platform check).
  static int32_t mGetSDKLevel();
  // The platform leaderboard's id; "" off Android.
  static std::string mGetLeaderboardID();
  // Opens the maker's social page; nothing off Android.
  static void mOpenSocialPage();
  // Shows a publisher's cross-promotion interstitial; nothing off Android.
  static void mShowCrossPromotion();
  // Writes the picture as <save folder>/yyyy-MM-dd-HHmmss.png (replacing a file of that name),
  // then on Android (not in the editor) asks the share service to send it with the texts.
  // False when the file could not be written.
  static bool ShareScreenshot(const vr::Texture& screenTexture, const std::string& messageTxt,
                              const std::string& subjectTxt);
  // The locale for the shared game data at boot (installed as its device-locale source).
  static clGameData::stDeviceLocale mDeviceLocale();
};
