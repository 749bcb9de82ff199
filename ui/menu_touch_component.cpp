#include "ui/menu_touch_component.h"

#include "ui/menu_support.h"
#include "ui/swipe_control.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/touch/touch_area.h"
#include "platform/touch/touch_areas.h"
#include "services/sound_manager.h"
#include "core/game_refs.h"
#include "core/name_table.h"
#include "core/notification_center.h"

void clMenuTouchComponent::declare(vr::TypeBuilder<clMenuTouchComponent>& t) {
  t.field<&clMenuTouchComponent::useGameCamera>("useGameCamera")
      .field<&clMenuTouchComponent::isInputEnabled>("isInputEnabled")
      .field<&clMenuTouchComponent::rolloverEnabled>("rolloverEnabled")
      .field<&clMenuTouchComponent::rollOverType>("rollOverType")
      .field<&clMenuTouchComponent::touchEventsEnabled>("touchEventsEnabled")
      .field<&clMenuTouchComponent::touchDownNotification>("touchDownNotification")
      .field<&clMenuTouchComponent::touchUpNotification>("touchUpNotification")
      .field<&clMenuTouchComponent::touchNotificationHash>("touchNotificationHash")
      .field<&clMenuTouchComponent::touchNotificationHash2>("touchNotificationHash2")
      .field<&clMenuTouchComponent::soundOnTouchDown>("soundOnTouchDown")
      .field<&clMenuTouchComponent::touchDownSoundID>("touchDownSoundID")
      .field<&clMenuTouchComponent::debugTouchUp>("debugTouchUp");
}

void clMenuTouchComponent::onCreate() {
  pCamera = useGameCamera ? clMenuSupport::raceCamera() : clMenuSupport::menuCamera();
  if (!pCamera) vr::logLine("ERROR: No Menu Camera Found!");
  isRollOverStateOn = false;
  pOriginalScale = node().localScale();
  pRolloverScale = pOriginalScale * 1.1f;
  requestWasByMouseClick = false;
  lastTouchPosition = {-5000, 5000};
  previousInputEnableState = isInputEnabled;
  mSyncArea();
}

void clMenuTouchComponent::mSyncArea() {
  if (vr::TouchArea* a = node().getComponent<vr::TouchArea>()) a->setEnabled(isInputEnabled);
}

void clMenuTouchComponent::SetInputEnabled(bool state) {
  previousInputEnableState = isInputEnabled;
  isInputEnabled = state;
  mSyncArea();
}

void clMenuTouchComponent::RestorePreviousInputState() {
  isInputEnabled = previousInputEnableState;
  mSyncArea();
}

bool clMenuTouchComponent::mHitsSelf(vr::Vec2 p) const {
  const vr::TouchArea* hit = vr::TouchAreas::pickArea(p);
  return hit && &hit->node() == &node();
}

bool clMenuTouchComponent::mScreenHit(vr::Vec2 screen, vr::Vec2& world) const {
  const vr::Camera* cam = pCamera.get();
  if (!cam) return false;
  // An orthographic camera maps x and y the same at any depth.
  const float depth = cam->orthographic ? 0.f : cam->nearPlane;
  const vr::Vec3 w = cam->screenToWorld({screen.x, screen.y, depth});
  world = {w.x, w.y};
  return mHitsSelf(world);
}

void clMenuTouchComponent::mPost(const std::string& aName) const {
  if (aName.empty()) return;
  auto* self = const_cast<clMenuTouchComponent*>(this);
  if (touchNotificationHash.empty()) {
    clNotificationCenter::PostNotification(self, aName);
  } else {
    NameTable data{{HASHTABLE_STR, touchNotificationHash}, {HASHTABLE_STR2, touchNotificationHash2}};
    clNotificationCenter::PostNotification(self, aName, data);
  }
}

void clMenuTouchComponent::onUpdate() {
  if (!isInputEnabled || !globalInputEnabled || clSwipeControl::SwipeControlHasInputLock()) return;

  bool hit = false, release = false;
  const vr::Input& in = vr::Input::get();
  if (in.touchCount() > 0) {
    const vr::Touch t = in.getTouch(0);
    if (t.phase != vr::TouchPhase::Canceled) {
      vr::Vec2 w;
      if (mScreenHit(t.position, w)) {
        hit = true;
        lastTouchPosition = w;
        release = t.phase == vr::TouchPhase::Ended;
      }
    }
  }
  const bool desktop = !vr::Platform::isMobile();
  if (desktop) {
    if (in.getButton("Fire1")) {
      vr::Vec2 w;
      if (mScreenHit(in.mousePosition(), w)) {
        hit = true;
        requestWasByMouseClick = true;
        lastTouchPosition = w;
      }
    }
    if (debugTouchUp) {
      debugTouchUp = false;
      if (!touchUpNotification.empty()) {
        NameTable data{{HASHTABLE_STR, touchNotificationHash}, {HASHTABLE_STR2, touchNotificationHash2}};
        clNotificationCenter::PostNotification(this, touchUpNotification, data);
      }
    }
  }

  const bool scale = rolloverEnabled && rollOverType == RollOverType::SCALE;
  if (hit && !isRollOverStateOn) {
    isRollOverStateOn = true;
    if (scale) node().setLocalScale(pRolloverScale);
    if (touchEventsEnabled) {
      mPost(touchDownNotification);
      if (soundOnTouchDown)
        if (clSoundManager* s = clGameRefs::pSoundManager.get()) s->mPlaySound(touchDownSoundID, false);
    }
    return;
  }
  if (hit) {
    if (release && touchEventsEnabled) mPost(touchUpNotification);
    return;
  }
  if (isRollOverStateOn) {
    isRollOverStateOn = false;
    if (scale) node().setLocalScale(pOriginalScale);
    if (requestWasByMouseClick) {
      requestWasByMouseClick = false;
      if (touchEventsEnabled && mHitsSelf(lastTouchPosition)) mPost(touchUpNotification);
    }
  }
}
