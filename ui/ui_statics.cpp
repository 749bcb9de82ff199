#include "ui/ui_statics.h"

#include "core/session_statics.h"
#include "services/services_statics.h"
#include "ui/menu_focus.h"
#include "ui/menu_touch_component.h"
#include "ui/swipe_control.h"

void registerUiStatics() {
  registerServicesStatics();  // and the layers below
  using L = enStaticsLife;
  // A carousel's grip belongs to the menus it was made in.
  clSessionStatics::mRegister("clSwipeControl", L::Menus, [] { clSwipeControl::mForgetInstances(); });
  // So does the keyboard focus: its buttons and frame are the pages' (it also starts over by
  // itself in a new world).
  clSessionStatics::mRegister("clMenuFocus", L::Menus, [] { clMenuFocus::mReset(); });
  // The global touch switch is the game's to set and clear; it lasts the run.
  clSessionStatics::mRegister("clMenuTouchComponent", L::Process,
                              [] { clMenuTouchComponent::globalInputEnabled = true; });
}
