/*
 * Shows the tutorial panel and turns the first press of the go button into a race. The handler
 * marks the page done, freezes the animation, raises the tutorial's flag, clears the menu and then
 * asks the game flow for a new race.
 */
#include "menus/sub_tutorial.h"

#include "platform/anim/animator.h"

#include "menus/menu_manager.h"
#include "ui/menu_position_component.h"
#include "platform/base/log.h"
#include "platform/templates/type_registry.h"
#include "race/tutorial/tutorial.h"
#include "core/flow_links.h"
#include "core/notification_center.h"
#include "core/notification_names.h"

void clSubTutorial::declare(vr::TypeBuilder<clSubTutorial>& t) {
  t.field<&clSubTutorial::pMainPivot>("pMainPivot").field<&clSubTutorial::tutorialAnimator>("tutorialAnimator");
  t.handler<&clSubTutorial::NTF_GO_GAME_BTN>(clNotificationNames::NTF_GO_GAME_BTN);
}

void clSubTutorial::SpringInComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToShowingPosition(0);
}

void clSubTutorial::SpringOutComponents() {
  // Jumps to the hidden place where the way in slides, so the panel does not linger over the
  // starting race.
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SnapToHiddenPosition();
}

void clSubTutorial::RegisterObservers() {
  clNotificationCenter::AddObserver(this, clNotificationNames::NTF_GO_GAME_BTN);
}

void clSubTutorial::UnRegisterObservers() {
  clNotificationCenter::RemoveObserver(this, clNotificationNames::NTF_GO_GAME_BTN);
}

void clSubTutorial::NTF_GO_GAME_BTN() {
  if (isDone) return;
  isDone = true;
  // With speed 0 the animator's steps have no length, so the gesture holds its present pose.
  if (vr::Animator* a = tutorialAnimator.get()) a->speed = 0;
  // Raised before the game flow is called, so that it is already set when the new race begins.
  clTutorial::raceRequested = true;
  // The race starts behind this page otherwise: it would stay on screen over the race.
  if (clMenuManager* m = clMenuManager::GetInstance()) m->RequestClearMenu();
  if (clGameFlowLink* flow = shell_links::gameFlow())
    flow->mEventGameOverBtPlayAgain();
  else
    vr::logLine("WARNING: clSubTutorial: no game manager; no race starts");
}
