/*
 * Answers plug-in calls from a script instead of a phone. Each call is turned into a
 * "Class.method" text, which enter() records and checks against callsFail; then the method name
 * picks the answer, and a name the caller's result type does not know goes to unknown(). The
 * script and the call list are function-local statics shared by all calls until reset().
 */
#include "platform/device/device_plugin.h"

#include "platform/base/log.h"

namespace vr {
namespace {

std::vector<std::string>& callList() {
  static std::vector<std::string> calls;
  return calls;
}

std::string describe(std::string_view classPath, std::string_view method, bool withActivity) {
  // For example, "a.B" and "mIsConnected" with the activity give "a.B.mIsConnected(activity)".
  return std::string(classPath) + "." + std::string(method) + (withActivity ? "(activity)" : "");
}

// Records the call; false (after the warning) when the script makes calls fail.
bool enter(const std::string& call) {
  // Recorded before the failure check, so calls() also lists failed and unknown calls.
  callList().push_back(call);
  if (!DevicePlugin::script().callsFail) return true;
  logLine("WARNING: DevicePlugin (stand-in): " + call + " failed");
  return false;
}

void unknown(const std::string& call) { logLine("WARNING: DevicePlugin (stand-in): no such method " + call); }

}  // namespace

DevicePlugin::Script& DevicePlugin::script() {
  static Script s;
  return s;
}

std::string DevicePlugin::callString(std::string_view classPath, std::string_view method, bool withActivity) {
  const std::string call = describe(classPath, method, withActivity);
  if (!enter(call)) return {};
  std::string result;
  // Only the method name is matched; the class path affects just the text.
  if (method == "mGetLocaleLanguageCode")
    result = script().language;
  else if (method == "mGetLocaleCountryCode")
    result = script().country;
  else if (method == "mGetLeaderboardId")
    result = script().leaderboardId;
  else
    return unknown(call), std::string();
  logLine("DevicePlugin (stand-in): " + call + " -> " + result);
  return result;
}

bool DevicePlugin::callBool(std::string_view classPath, std::string_view method, bool withActivity) {
  const std::string call = describe(classPath, method, withActivity);
  if (!enter(call)) return false;
  if (method != "mIsConnected") return unknown(call), false;
  logLine("DevicePlugin (stand-in): " + call + " -> " + (script().connected ? "true" : "false"));
  return script().connected;
}

void DevicePlugin::callVoid(std::string_view classPath, std::string_view method, bool withActivity) {
  const std::string call = describe(classPath, method, withActivity);
  if (!enter(call)) return;
  if (method != "mOpenSocialPage" && method != "mShowCrossPromotion") return unknown(call);
  logLine("DevicePlugin (stand-in): " + call);
}

int DevicePlugin::staticIntField(std::string_view className, std::string_view field) {
  const std::string call = describe(className, field, false);
  if (!enter(call)) return 0;
  // Unlike the methods, a field needs its class to match too.
  if (className != "android.os.Build$VERSION" || field != "SDK_INT") return unknown(call), 0;
  logLine("DevicePlugin (stand-in): " + call + " -> " + std::to_string(script().sdkLevel));
  return script().sdkLevel;
}

const std::vector<std::string>& DevicePlugin::calls() { return callList(); }

void DevicePlugin::reset() {
  // The references handed out by script() and calls() stay valid, since both objects are reset in
  // place.
  script() = Script();
  callList().clear();
}

}  // namespace vr
