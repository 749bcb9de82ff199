#pragma once
// A page with panels that slide in (a main panel, optionally a top bar) and a back button
// (NTF_BACK_BTN_PRESSED) to the main menu; the base of the shop (menu index 5) and the missions
// page (6).
#include "menus/sub_menu.h"
#include "platform/scene/handle.h"

namespace vr {
template <class T>
class TypeBuilder;
}
class clMenuPositionComponent;
class clMenuTouchComponent;

class clSubSimplePage : public clSubMenu {
  VR_TYPE(clSubSimplePage, clSubMenu)

 public:
  static void declare(vr::TypeBuilder<clSubSimplePage>& t);

  vr::Ref<clMenuPositionComponent> pMainPivot;  // authored
  vr::Ref<clMenuPositionComponent> pTopPivot;   // authored, optional
  vr::Ref<clMenuTouchComponent> tcBtnBack;      // authored, optional: the back button

  void SpringInComponents() override;
  void SpringOutComponents() override;
  void RegisterObservers() override;
  void UnRegisterObservers() override;

  // Only the first press counts.
  void NTF_BACK_BTN_PRESSED();

  bool mWillExit() const { return willExit; }

 private:
  bool willExit = false;
};
