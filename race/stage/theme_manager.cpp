/*
 * Keeps one colour theme applied to the shared materials. The default, level-based and next-theme
 * choices all end in ApplyThemeID, which validates the index before it writes anything. Bot bodies
 * come from a separate rotation whose position is static and so outlives a manager.
 */
#include "race/stage/theme_manager.h"

#include <string>

#include "platform/base/log.h"
#include "platform/render/material.h"
#include "race/stage/theme.h"

void clThemeManager::declare(vr::TypeBuilder<clThemeManager>& t) {
  t.field<&clThemeManager::defaultTheme>("defaultTheme")
      .field<&clThemeManager::themes>("themes")
      .field<&clThemeManager::cameraQuadMaterial>("cameraQuadMaterial")
      .field<&clThemeManager::hubFloorMaterial>("hubFloorMaterial")
      .field<&clThemeManager::linkFloorMaterial>("linkFloorMaterial")
      .field<&clThemeManager::DEBUG_DisableNextTheme>("DEBUG_DisableNextTheme")
      .field<&clThemeManager::DEBUG_NextThemeTrigger>("DEBUG_NextThemeTrigger")
      .field<&clThemeManager::avatarArray>("avatarArray");
}

void clThemeManager::onCreate() {
  instance = this;
  // ApplyThemeID leaves currentTheme alone when it rejects an index, so it is set here first.
  currentTheme = defaultTheme;
  ApplyThemeID(currentTheme);
}

void clThemeManager::onDestroy() {
  // Only the registered manager clears the reference; destroying another one leaves it in place.
  if (instance.get() == this) instance = {};
}

void clThemeManager::onUpdate() {
  if (!DEBUG_NextThemeTrigger) return;
  DEBUG_NextThemeTrigger = false;
  NextTheme();
}

void clThemeManager::ApplyThemeID(int32_t themeID) {
  // An empty reference inside the list is treated like an index outside it.
  clTheme* theme = themeID >= 0 && themeID < static_cast<int32_t>(themes.size()) ? themes[themeID].get() : nullptr;
  if (!theme) {
    vr::logLine("ERROR: clThemeManager: no theme " + std::to_string(themeID) + " among " +
                std::to_string(themes.size()) + " themes");
    return;
  }
  currentTheme = themeID;
  if (cameraQuadMaterial) {
    cameraQuadMaterial->setColor("_TopColor", theme->bgTopColor.toRgba());
    cameraQuadMaterial->setColor("_BottomColor", theme->bgBottomColor.toRgba());
    cameraQuadMaterial->setFloat("_Ratio", theme->bgRatio);
  }
  if (hubFloorMaterial) hubFloorMaterial->setColor("_Color", theme->hubFloorMainColor.toRgba());
  if (linkFloorMaterial) linkFloorMaterial->setColor("_Color", theme->linkFloorMainColor.toRgba());
}

void clThemeManager::SetDefaultTheme() { ApplyThemeID(defaultTheme); }

void clThemeManager::ApplyThemeModulus(int32_t index) {
  const int32_t n = static_cast<int32_t>(themes.size());
  if (n == 0) return;
  // With 3 themes, indexes 0 to 3 give theme 0, 4 to 7 give theme 1 and 12 wraps to 0. The
  // remainder keeps the sign in C++, so index -4 gives -1, which the next line turns into 2.
  int32_t id = (index / cLEVELS_PER_THEME) % n;
  ApplyThemeID(id < 0 ? id + n : id);
}

void clThemeManager::NextTheme() {
  if (DEBUG_DisableNextTheme || themes.empty()) return;
  int32_t next = currentTheme + 1;
  if (next >= static_cast<int32_t>(themes.size()) || next < 0) next = 0;
  ApplyThemeID(next);
}

vr::NodeTemplate clThemeManager::GetNextAvatar() {
  if (avatarArray.empty()) return {};
  // The step comes before the read, so from the initial 0 a list of several avatars starts with
  // entry 1, and entry 0 follows the last.
  ++currentAvatarIndex;
  if (currentAvatarIndex >= static_cast<int32_t>(avatarArray.size()) || currentAvatarIndex < 0) currentAvatarIndex = 0;
  return avatarArray[currentAvatarIndex];
}
