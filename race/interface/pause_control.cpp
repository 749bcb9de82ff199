/*
 * Turns the pause notification, the pause control and a loss of focus into the same mRequestPause
 * call, and pairs the observer added in onCreate with its removal in onDestroy.
 */
#include "race/interface/pause_control.h"

#include "platform/input/controls.h"
#include "platform/input/input.h"
#include "platform/templates/type_registry.h"
#include "race/director/engine.h"
#include "core/notification_center.h"

void clPauseControl::declare(vr::TypeBuilder<clPauseControl>& t) {
  t.handler<&clPauseControl::NTF_BTN_PAUSE_PRESSED>(NTF_BTN_PAUSE);
}

void clPauseControl::onCreate() { clNotificationCenter::AddObserver(this, NTF_BTN_PAUSE); }

void clPauseControl::onDestroy() { clNotificationCenter::RemoveObserver(this, NTF_BTN_PAUSE); }

void clPauseControl::NTF_BTN_PAUSE_PRESSED() {
  if (clEngine* e = clEngine::instance()) e->mRequestPause();
}

void clPauseControl::onUpdate() {
  const vr::Input& in = vr::Input::get();
  // The race's state isn't checked here, so a press during a pause sends a request too and the
  // engine has to sort it out.
  if (!in.focusLostThisFrame() && !vr::controls::navPressed(in, vr::controls::Nav::Pause)) return;
  if (clEngine* e = clEngine::instance()) e->mRequestPause();
}
