/*
 * Resolves a key name once at creation, then requests a numbered capture on each late update that
 * sees the key released. The debug console enters through the same numbering function, so both
 * share one counter and do not reuse a number within a process.
 */
#include "services/dev_tools/store_screenshots.h"

#include <cctype>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/render/screenshot.h"
#include "platform/templates/type_registry.h"
#include "services/dev_tools/dev_settings.h"

void clTakeStoreScreenshots::declare(vr::TypeBuilder<clTakeStoreScreenshots>& t) {
  t.field<&clTakeStoreScreenshots::key>("key");
}

std::string clTakeStoreScreenshots::mFileName(int32_t id) {
  return (id < 10 ? "screen_0" : "screen_") + std::to_string(id) + ".png";
}

std::string clTakeStoreScreenshots::TakeNext() {
  DEBUG_storeScreenshotID += 1;
  const std::string path = vr::Files::saveFolder() + cFOLDER + mFileName(DEBUG_storeScreenshotID);
  vr::Screenshot::capture(path, cSCALE);
  return path;
}

vr::Key clTakeStoreScreenshots::mKeyOf(const std::string& name) {
  // The exact name is tried first, so names such as "F5" pass unchanged; only a failed single
  // letter is retried in upper case.
  if (vr::Key k = vr::keyFromName(name); k != vr::Key::Unknown) return k;
  // A single letter in either case names its key.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
    return vr::keyFromName(std::string(1, char(std::toupper(static_cast<unsigned char>(name[0])))));
  return vr::Key::Unknown;
}

void clTakeStoreScreenshots::onCreate() {
  // A key set on the component wins over the development setting.
  const std::string name = key.empty() ? clDevToolSettings::mStoreScreenshotKey() : key;
  resolved = mKeyOf(name);
  if (resolved == vr::Key::Unknown)
    vr::logLine("WARNING: clTakeStoreScreenshots: \"" + name + "\" names no key; no store screenshots");
}

void clTakeStoreScreenshots::onLateUpdate() {
  // Reacting to the release gives one picture per press, however long the key is held.
  if (resolved != vr::Key::Unknown && vr::Input::get().getKeyUp(resolved)) TakeNext();
}
