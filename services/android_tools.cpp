/*
 * Passes device requests by method name to the plug-in class that the service settings name, so
 * the string literals here must match that class's methods. Calls to the plug-in are made only
 * behind the onAndroid check; elsewhere the caller gets a fixed answer or nothing happens.
 * Screenshot sharing takes its own path: texture to PNG bytes, to a file in the save folder, to a
 * share request pointing at that file.
 */
#include "services/android_tools.h"

#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/device/device_plugin.h"
#include "platform/device/share_service.h"
#include "platform/image/image_codec.h"
#include "platform/render/texture.h"
#include "services/service_settings.h"
#include "core/aux_functions.h"

namespace {

bool onAndroid() { return vr::Platform::kind() == vr::PlatformKind::Android; }
const std::string& plugin() { return clServiceSettings::mDeviceToolsClass(); }

}  // namespace

bool clAndroidTools::mIsConnected() {
  if (!onAndroid()) return false;
  return vr::DevicePlugin::callBool(plugin(), "mIsConnected", true);
}

std::string clAndroidTools::mGetAndroidLocaleLanguageCode() {
  if (!onAndroid()) return cNOT_ON_ANDROID_LOCALE;
  return vr::DevicePlugin::callString(plugin(), "mGetLocaleLanguageCode");
}

std::string clAndroidTools::mGetAndroidLocaleCountryCode() {
  if (!onAndroid()) return cNOT_ON_ANDROID_LOCALE;
  return vr::DevicePlugin::callString(plugin(), "mGetLocaleCountryCode");
}

// Reads a field of a system class, not of the plug-in, and has no onAndroid guard.
int32_t clAndroidTools::mGetSDKLevel() { return vr::DevicePlugin::staticIntField("android.os.Build$VERSION", "SDK_INT"); }

std::string clAndroidTools::mGetLeaderboardID() {
  if (!onAndroid()) return "";
  return vr::DevicePlugin::callString(plugin(), "mGetLeaderboardId");
}

void clAndroidTools::mOpenSocialPage() {
  if (onAndroid()) vr::DevicePlugin::callVoid(plugin(), "mOpenSocialPage", true);
}

void clAndroidTools::mShowCrossPromotion() {
  if (onAndroid()) vr::DevicePlugin::callVoid(plugin(), "mShowCrossPromotion", true);
}

bool clAndroidTools::ShareScreenshot(const vr::Texture& screenTexture, const std::string& messageTxt,
                                     const std::string& subjectTxt) {
  const std::vector<uint8_t> png = vr::encodePng(screenTexture.image());
  // An empty encoding ends the call before any file is written.
  if (png.empty()) return false;
  // Names resolve to one second: a picture taken at 14:07:09 ends in -140709.png, and another
  // within that second replaces it.
  const std::string name = vr::Clock::format(vr::Clock::localNowTicks(), "yyyy-MM-dd-HHmmss") + ".png";
  const std::string path = clAuxFunctions::mGetApplicationSavePath() + name;
  std::string error;
  if (!vr::Files::atomicWrite(path, png, &error)) {
    vr::logLine("ERROR: clAndroidTools::ShareScreenshot -> " + error);
    return false;
  }
  // The file is on disk from here on, so the result stays true even if its address does not parse:
  // true means saved, not shared.
  if (!onAndroid() || vr::Platform::isEditor()) return true;
  auto stream = vr::ShareService::parseFileAddress("file://" + path);
  if (!stream) return true;
  vr::ShareRequest request;
  request.action = "ACTION_SEND";
  request.stream = *stream;
  request.extras["EXTRA_TEXT"] = messageTxt;
  request.extras["EXTRA_SUBJECT"] = subjectTxt;
  request.type = "image/png";
  vr::ShareService::start(request);
  return true;
}

// Filled by position, country before language; both are strings, so a swap would still compile.
clGameData::stDeviceLocale clAndroidTools::mDeviceLocale() {
  return {mGetAndroidLocaleCountryCode(), mGetAndroidLocaleLanguageCode()};
}
