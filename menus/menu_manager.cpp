#include "menus/menu_manager.h"

#include <string>

#include "platform/base/log.h"

void clMenuManager::declare(vr::TypeBuilder<clMenuManager>&) {}

void clMenuManager::Initialize() {
  if (initialized) return;
  initialized = true;
  RequestMenuIndex(0);
}

void clMenuManager::RequestMenuIndex(int32_t aMenuIdx) {
  if (!initialized) initialized = true;
  activeSubMenuIndex = aMenuIdx;
  ++requestCount;
  vr::logLine("MENU: page " + std::to_string(aMenuIdx) + " on screen");
}

void clMenuManager::RequestClearMenu() {
  activeSubMenuIndex = -1;
}
