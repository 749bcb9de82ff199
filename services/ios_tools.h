#pragma once
// Device services of the other phone platform: fixed answers, plus the haptic impact that
// reads the profile's vibration switch. Stateless; main thread only.
#include <cstdint>
#include <string>

namespace vr {
class Texture;
}

class clIOSTools {
 public:
  clIOSTools() = delete;
  enum class ImpactFeedback : int32_t { Light = 0, Midium = 1, Heavy = 2 };

  static bool mGetNetworkAvailability() { return true; }
  static std::string mGetCountryCode() { return ""; }
  static std::string mGetLanguageCode() { return ""; }
  static int64_t mGetFreeMemory() { return 0; }
  static std::string mGetGameCenterID(const std::string&) { return ""; }
  static void mOpenSocialPage() {}
  static void mAddNotification(const std::string&, const std::string&, const std::string&, const std::string&,
                               const std::string&) {}
  static void mShareMedia(const std::string&, const std::string&) {}
  static void mShareMedia(const std::string&, const std::string&, const vr::Texture&) {}
  static void mInAppRateSystem() {}
  // Reads the vibration switch; there is no device effect on this build. Returns the switch.
  static bool Impact(ImpactFeedback feedback);
};

// The platform switch for local notifications; it schedules nothing on any platform.
class clToolsWrapper {
 public:
  clToolsWrapper() = delete;
  static void mAddNotification(const std::string& aTitle, const std::string& aBody, const std::string& aCancelLabel,
                               const std::string& aFirstLabel, const std::string& aSecondLabel);
};
