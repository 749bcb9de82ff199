/*
 * Gives dialog boxes their common behaviour: depth, shadow, the spring into place, timed dismissal
 * and button wiring. The popup manager sets the depth before it attaches the shadow, since the
 * shadow's place is worked out from it, and calls Cleanup when the box closes.
 */
#include "menus/popup.h"

#include "menus/popup_manager.h"
#include "ui/fade_shadow.h"
#include "ui/menu_position_component.h"
#include "ui/menu_support.h"
#include "ui/menu_touch_component.h"
#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"

void clPopup::declare(vr::TypeBuilder<clPopup>& t) { t.field<&clPopup::pivot>("pivot"); }

void clPopup::SetZorder(float v) {
  zOrder = v;
  if (clMenuPositionComponent* p = pivot.get()) {
    p->showingPosition.z = v;
    p->hiddenPosition.z = v;
    vr::Vec3 at = p->node().localPosition();
    p->node().setLocalPosition({at.x, at.y, v});
  }
}

void clPopup::AttachShadow(const clPopupManager& aManager) {
  if (aManager.pShadowPrefab.empty()) {
    vr::logLine("WARNING: clPopup::AttachShadow: no shadow template on the popup manager; popup " + node().name() +
                " has no shadow");
    return;
  }
  vr::SceneNode* copy = vr::instantiate(aManager.pShadowPrefab, &aManager.node());
  if (!copy) return;  // the loader logged why
  // Added to the template's own offset: a box at -6 moves its shadow by -5, one unit farther from
  // the camera.
  copy->setLocalPosition(copy->localPosition() + vr::Vec3{0, 0, zOrder + 1});
  shadowInstance = copy->getComponent<clFadeShadow>();
  if (!shadowInstance) vr::logLine("WARNING: clPopup::AttachShadow: the shadow template has no clFadeShadow");
}

void clPopup::Cleanup() {
  WillCleanup();
  managerRef = {};
  // The shadow hangs under the manager, not under the box, so it does not go with the box's node
  // and has to be told to fade.
  if (clFadeShadow* s = shadowInstance.get()) s->RequestfadeOut();
  shadowInstance = {};
}

bool clPopup::mReferencesSet() const { return bool(pivot); }

void clPopup::onStart() {
  if (!mReferencesSet()) vr::logLine("ERROR: Null components found on popup: " + node().name());
  if (clMenuTouchComponent* no = mNoAnswer()) no->answersBack = true;
  if (clMenuPositionComponent* p = pivot.get()) p->SpringToShowingPosition(0);
}

void clPopup::onUpdate() {
  if (!autoDismiss) return;
  autoDismissElapsedTime += clMenuSupport::frameStep();
  // The small tolerance keeps rounding in the summed steps from delaying the close by a frame.
  if (autoDismissElapsedTime + 1e-4f < autoDismissTime) return;
  // Cleared first, so the request is made once.
  autoDismiss = false;
  if (clPopupManager* m = managerRef.get()) m->RequestDismissPopUp(popupID);
}

void clPopup::mWire(clMenuTouchComponent* aButton, const std::string& aName) const {
  if (!aButton) return;
  aButton->touchUpNotification = aName;
  // The id travels as text; the manager's mAnswer reads it back as a number to find the box.
  aButton->touchNotificationHash = std::to_string(popupID);
}

void clPopup::mWrite(vr::TextLabel* aLabel, const std::string& aText) {
  if (aLabel) aLabel->setText(aText);
}
