#pragma once
// Desktop stand-in of the phone's device-tools plug-in: static calls by class path and method
// name with a string, bool or no result, optionally passing the player's current activity,
// and reading a static int field of a system class. Answers come from DevicePlugin::script()
// and each call is logged. An unknown method, or a script that makes calls fail, logs one
// "WARNING: " line and gives the neutral value ("", false, 0). Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace vr {

class DevicePlugin {
 public:
  struct Script {
    bool connected = true;       // "mIsConnected"
    std::string language = "en"; // "mGetLocaleLanguageCode"
    std::string country = "US";  // "mGetLocaleCountryCode"
    int sdkLevel = 33;           // android.os.Build$VERSION.SDK_INT
    std::string leaderboardId = "stand-in-leaderboard";  // "mGetLeaderboardId"
    bool callsFail = false;      // every call fails as a broken plug-in would
  };
  static Script& script();

  static std::string callString(std::string_view classPath, std::string_view method, bool withActivity = false);
  static bool callBool(std::string_view classPath, std::string_view method, bool withActivity = false);
  static void callVoid(std::string_view classPath, std::string_view method, bool withActivity = false);
  static int staticIntField(std::string_view className, std::string_view field);

  // Every call so far as "Class.method" (with "(activity)" when one was passed), oldest first.
  static const std::vector<std::string>& calls();
  // Default script, no calls recorded.
  static void reset();
};

}  // namespace vr
