/*
 * Turns finger, mouse and key input into one press cycle per button. Each update reduces the
 * sources to whether the button is hit and whether a finger was lifted, then compares that with
 * isRollOverStateOn: a new hit starts the press and a lost hit ends it. Fingers post touch-up in
 * the step that reports the lift, mouse and key presses once the hit is gone, and
 * requestWasByMouseClick tells them apart. A hit goes from screen point through the camera to the
 * area picked there, so a covered button does not react.
 */
#include "ui/menu_touch_component.h"

#include "ui/menu_focus.h"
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
      .field<&clMenuTouchComponent::debugTouchUp>("debugTouchUp")
      .field<&clMenuTouchComponent::keyFocus>("keyFocus")
      .field<&clMenuTouchComponent::focusFirst>("focusFirst")
      .field<&clMenuTouchComponent::answersBack>("answersBack");
}

void clMenuTouchComponent::onCreate() {
  pCamera = useGameCamera ? clMenuSupport::raceCamera() : clMenuSupport::menuCamera();
  if (!pCamera) vr::logLine("ERROR: No Menu Camera Found!");
  isRollOverStateOn = false;
  // A scale rollover ends by writing this scale back, so a scale that other code sets after
  // creation is lost at the next press.
  pOriginalScale = node().localScale();
  pRolloverScale = pOriginalScale * 1.1f;
  requestWasByMouseClick = false;
  lastTouchPosition = {-5000, 5000};
  previousInputEnableState = isInputEnabled;
  keyPressSteps = 0;
  mSyncArea();
  clMenuFocus::mAdd(this);
}

void clMenuTouchComponent::mSyncArea() {
  if (vr::TouchArea* a = node().getComponent<vr::TouchArea>()) a->setEnabled(isInputEnabled);
}

void clMenuTouchComponent::SetInputEnabled(bool state) {
  // Two calls in a row overwrite the saved value: starting from true, SetInputEnabled(false) twice
  // leaves false to restore.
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
  // The first hash decides alone: when it is empty no data is sent, even if touchNotificationHash2
  // is set.
  if (touchNotificationHash.empty()) {
    clNotificationCenter::PostNotification(self, aName);
  } else {
    NameTable data{{HASHTABLE_STR, touchNotificationHash}, {HASHTABLE_STR2, touchNotificationHash2}};
    clNotificationCenter::PostNotification(self, aName, data);
  }
}

void clMenuTouchComponent::mPressByKey() {
  // A request made during a press is dropped, so it neither prolongs that press nor queues
  // another.
  if (keyPressSteps == 0 && !isRollOverStateOn) keyPressSteps = 2;
}

bool clMenuTouchComponent::mAreaBounds(vr::Vec2& centre, vr::Vec2& size) const {
  const vr::TouchArea* area = node().getComponent<vr::TouchArea>();
  if (!area) return false;
  centre = area->offset;
  if (const auto* box = dynamic_cast<const vr::BoxTouchArea*>(area))
    size = box->size;
  else if (const auto* circle = dynamic_cast<const vr::CircleTouchArea*>(area))
    size = {2 * circle->radius, 2 * circle->radius};
  else
    size = {1, 1};
  return true;
}

bool clMenuTouchComponent::mScreenPoint(vr::Vec2& out) const {
  if (!isInputEnabled || !globalInputEnabled || !enabled() || !node().activeInHierarchy()) return false;
  const vr::TouchArea* area = node().getComponent<vr::TouchArea>();
  const vr::Camera* cam = useGameCamera ? clMenuSupport::raceCamera() : clMenuSupport::menuCamera();
  if (!area || !area->enabled() || !cam) return false;
  const vr::Vec3 centre = node().transformPoint({area->offset.x, area->offset.y, 0});
  const vr::Vec3 screen = cam->worldToScreen(centre);
  if (screen.x < 0 || screen.y < 0 || screen.x > 768.f || screen.y > 1024.f) return false;
  // The point as a press would test it: through the camera, the top-most area must be this one.
  const vr::Vec3 back = cam->screenToWorld({screen.x, screen.y, cam->orthographic ? 0.f : cam->nearPlane});
  if (!mHitsSelf({back.x, back.y})) return false;
  out = {screen.x, screen.y};
  return true;
}

void clMenuTouchComponent::onUpdate() {
  // Called ahead of the input check, so buttons whose own input is off still drive the focus step.
  clMenuFocus::mStep();
  if (!isInputEnabled || !globalInputEnabled || clSwipeControl::SwipeControlHasInputLock()) {
    // Clearing the steps keeps a key press from firing late, once input is enabled again.
    keyPressSteps = 0;
    return;
  }

  bool hit = false, release = false;
  const vr::Input& in = vr::Input::get();
  if (keyPressSteps > 0) {
    // A key press plays a mouse click at the button's centre: down now, up at the next step.
    --keyPressSteps;
    vr::Vec2 screen, w;
    // mPressByKey set 2, so this update counts down to 1 and supplies a hit, which posts
    // touch-down. The next counts down to 0 without a hit, so the press ends and touch-up goes out
    // along the mouse path.
    if (keyPressSteps == 1 && mScreenPoint(screen) && mScreenHit(screen, w)) {
      hit = true;
      requestWasByMouseClick = true;
      lastTouchPosition = w;
    } else if (keyPressSteps == 1) {
      keyPressSteps = 0;
    }
  }
  if (in.touchCount() > 0) {
    // Only the first finger is read. A cancelled touch gives no hit, which ends a finger press
    // without a touch-up.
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
    // Unlike mPost, this ignores touchEventsEnabled and attaches the data even when both hashes
    // are empty.
    if (debugTouchUp) {
      debugTouchUp = false;
      if (!touchUpNotification.empty()) {
        NameTable data{{HASHTABLE_STR, touchNotificationHash}, {HASHTABLE_STR2, touchNotificationHash2}};
        clNotificationCenter::PostNotification(this, touchUpNotification, data);
      }
    }
  }

  const bool scale = rolloverEnabled && rollOverType == RollOverType::SCALE;
  // Only the change from no hit to hit gets in here, so holding the button sends touch-down and
  // the sound once.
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
    // The press state stays on during the lift step. The next update without a hit restores the
    // scale and, as requestWasByMouseClick is false for a finger, posts no second touch-up.
    if (release && touchEventsEnabled) mPost(touchUpNotification);
    return;
  }
  if (isRollOverStateOn) {
    isRollOverStateOn = false;
    if (scale) node().setLocalScale(pOriginalScale);
    if (requestWasByMouseClick) {
      requestWasByMouseClick = false;
      // The last position is tested again because the area there may have been covered, moved or
      // disabled since the last hit.
      if (touchEventsEnabled && mHitsSelf(lastTouchPosition)) mPost(touchUpNotification);
    }
  }
}
