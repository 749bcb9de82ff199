#pragma once
// The menu manager on the start scene's node "MenuManager". Until the pages exist it keeps
// the page machine's bookkeeping only: which page was asked for and is "on screen", so the
// game flow and the autoplay can go round the loop. Pages are logged as they are asked for.
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"
#include "shell/core/flow_links.h"

class clMenuManager : public vr::Behaviour, public clMenuManagerLink {
  VR_TYPE(clMenuManager, vr::Behaviour)

 public:
  static constexpr int32_t cMENU_PAUSE = 4;

  // Arms the page machine; once, the first time a menu is wanted.
  void Initialize() override;
  // Records the page asked for as the page on screen (and logs it).
  void RequestMenuIndex(int32_t aMenuIdx) override;
  // No page on screen from now on.
  void RequestClearMenu() override;
  int32_t mActiveSubMenuIndex() const override { return activeSubMenuIndex; }
  void mCompleteHolder(clGenericHolder<clMenuManager>& aHolder) override { aHolder.pScript = this; }

  // How many pages were asked for since creation (tests, the autoplay).
  int32_t mRequestCount() const { return requestCount; }

  static void declare(vr::TypeBuilder<clMenuManager>& t);

 private:
  bool initialized = false;
  int32_t activeSubMenuIndex = -1;
  int32_t requestCount = 0;
};
