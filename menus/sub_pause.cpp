/*
 * Slides the pause panel in and out and answers the resume button. declare ties the notification
 * name to the handler, and the two observer methods put the page on and off the list for that same
 * name. The handler hands the race back through the engine, or goes to the main menu when no race
 * is held.
 */
#include "menus/sub_pause.h"

#include "menus/sub_options.h"
#include "ui/menu_position_component.h"
#include "platform/base/log.h"
#include "platform/templates/type_registry.h"
#include "race/director/engine.h"
#include "core/notification_center.h"

void clSubPause::declare(vr::TypeBuilder<clSubPause>& t) {
  t.field<&clSubPause::pMainPivot>("pMainPivot");
  t.handler<&clSubPause::NTF_BTN_RESUME_PRESSED>(NTF_BTN_RESUME);
}

void clSubPause::SpringInComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToShowingPosition(0);
}

void clSubPause::SpringOutComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(0);
}

void clSubPause::RegisterObservers() { clNotificationCenter::AddObserver(this, NTF_BTN_RESUME); }

void clSubPause::UnRegisterObservers() { clNotificationCenter::RemoveObserver(this, NTF_BTN_RESUME); }

void clSubPause::NTF_BTN_RESUME_PRESSED() {
  if (willExit) return;
  // Set before leaving, so a second press that arrives while the page is on its way out does
  // nothing.
  willExit = true;
  clEngine* e = clEngine::instance();
  if (e && e->currentState == clEngine::STATE_MANAGE) {
    e->ReturnFromManageState();
    return;
  }
  vr::logLine("WARNING: clSubPause: no race is paused; going to the main menu");
  clSubOptions::mReturnToMainMenu();
}
