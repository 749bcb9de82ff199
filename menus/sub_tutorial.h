#pragma once
// The tutorial page (menu index 3): a panel with an animation of the gesture and a go button
// (NTF_GO_GAME_BTN). The first press freezes the animation, clears the menu and starts a new
// race through the game manager's play-again reset; that race is played as the tutorial.
// Later presses do nothing.
#include "menus/sub_menu.h"
#include "platform/scene/handle.h"

namespace vr {
class Animator;
template <class T>
class TypeBuilder;
}  // namespace vr
class clMenuPositionComponent;

class clSubTutorial : public clSubMenu {
  VR_TYPE(clSubTutorial, clSubMenu)

 public:
  static void declare(vr::TypeBuilder<clSubTutorial>& t);

  vr::Ref<clMenuPositionComponent> pMainPivot;  // (scene)
  vr::Ref<vr::Animator> tutorialAnimator;       // (scene) the gesture's animation
  bool isDone = false;                          // the go button has been pressed

  // Slides the panel to its showing place.
  void SpringInComponents() override;
  // Snaps the panel to its hidden place.
  void SpringOutComponents() override;
  void RegisterObservers() override;
  void UnRegisterObservers() override;

  // First press only (see the file comment).
  void NTF_GO_GAME_BTN();

 protected:
  void onDestroy() override { UnRegisterObservers(); }
};
