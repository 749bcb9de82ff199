#pragma once
// The pause page (menu index 4), asked for by the race engine when it enters its manage state
// for a menu. Its resume button (NTF_BTN_RESUME) hands the race back: the engine leaves the
// manage state and clears the menu. Shown without an engine in that state (nothing to resume),
// the button leads to the main menu instead, so the page is never a dead end.
#include "menus/sub_menu.h"
#include "platform/scene/handle.h"

namespace vr {
template <class T>
class TypeBuilder;
}
class clMenuPositionComponent;

class clSubPause : public clSubMenu {
  VR_TYPE(clSubPause, clSubMenu)

 public:
  static void declare(vr::TypeBuilder<clSubPause>& t);

  static constexpr const char* NTF_BTN_RESUME = "NTF_BTN_RESUME";

  vr::Ref<clMenuPositionComponent> pMainPivot;  // authored

  void SpringInComponents() override;
  void SpringOutComponents() override;
  void RegisterObservers() override;
  void UnRegisterObservers() override;

  // Only the first press counts.
  void NTF_BTN_RESUME_PRESSED();

  bool mWillExit() const { return willExit; }

 private:
  bool willExit = false;
};
