/*
 * Slides up to two panels in and out and leads the back button to the main menu. A panel reference
 * that is empty is skipped. A derived page that overrides the observer methods has to call the
 * ones here as well, as clSubShop does, or the back button gets no answer.
 */
#include "menus/sub_simple_page.h"

#include "menus/sub_options.h"
#include "ui/menu_position_component.h"
#include "ui/menu_touch_component.h"
#include "platform/templates/type_registry.h"
#include "core/notification_center.h"

void clSubSimplePage::declare(vr::TypeBuilder<clSubSimplePage>& t) {
  t.field<&clSubSimplePage::pMainPivot>("pMainPivot").field<&clSubSimplePage::pTopPivot>("pTopPivot")
      .field<&clSubSimplePage::tcBtnBack>("tcBtnBack");
  t.handler<&clSubSimplePage::NTF_BACK_BTN_PRESSED>("NTF_BACK_BTN_PRESSED");
}

void clSubSimplePage::SpringInComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToShowingPosition(0);
  if (clMenuPositionComponent* p = pTopPivot.get()) p->SpringToShowingPosition(0);
}

void clSubSimplePage::SpringOutComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(0);
  if (clMenuPositionComponent* p = pTopPivot.get()) p->SpringToHiddenPosition(0);
}

void clSubSimplePage::RegisterObservers() { clNotificationCenter::AddObserver(this, "NTF_BACK_BTN_PRESSED"); }

void clSubSimplePage::UnRegisterObservers() {
  clNotificationCenter::RemoveObserver(this, "NTF_BACK_BTN_PRESSED");
}

void clSubSimplePage::NTF_BACK_BTN_PRESSED() {
  if (willExit) return;
  willExit = true;
  // The panels are told to leave before the main menu is asked for.
  SpringOutComponents();
  clSubOptions::mReturnToMainMenu();
}
