#pragma once
// A small page with a panel that slides in and a back button (NTF_BACK_BTN_PRESSED) to the
// main menu: the shop (menu index 5) and the missions page (6), which have no content of their
// own in this game.
#include "menus/sub_menu.h"
#include "platform/scene/handle.h"

namespace vr {
template <class T>
class TypeBuilder;
}
class clMenuPositionComponent;

class clSubSimplePage : public clSubMenu {
  VR_TYPE(clSubSimplePage, clSubMenu)

 public:
  static void declare(vr::TypeBuilder<clSubSimplePage>& t);

  vr::Ref<clMenuPositionComponent> pMainPivot;  // authored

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
