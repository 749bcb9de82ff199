// The car's input tracker: one reading of the finger (or the desktop mouse) per frame, with the
// press's edges, its movement since the previous frame and the tap and swipe-up flags. Keys and
// game controllers play as a finger: holding presses it, steering drags it sideways, so the
// same speed and steering rules (the per-frame cap, the road's edges) hold for every device.
#include "ui/menu_touch_component.h"
#include "platform/base/platform_id.h"
#include "platform/input/controls.h"
#include "platform/input/input.h"
#include "platform/loop/time.h"
#include "race/car/jumper.h"

namespace {
// A press shorter than this is a tap.
constexpr float cTAP_TIME = 0.25f;
// Screen units the keys' finger travels per frame at full steer.
constexpr float cKEY_STEER_PIXELS = 6.f;
// Where the keys' finger goes down.
constexpr vr::Vec2 cKEY_FINGER_START{384, 300};
}  // namespace

bool clJumper::VerifyNoInput() {
  const vr::Input& in = vr::Input::get();
  if (vr::controls::holdHeld(in)) return false;
  if (!vr::Platform::isMobile()) return !in.getButton("Fire1");
  return in.touchCount() == 0;
}

void clJumper::InitSideMoveInput() {
  hadInputLastFrame = false;
  hasInput = false;
  inputReleasedThisFrame = false;
  inputAquiredThisFrame = false;
  touchDelta = {0, 0};
  tapElapsedTime = 90;
  keyFingerDown = false;
}

void clJumper::HandleSideMoveInput(float swipeDeltaThresholdY) {
  hasInput = false;
  swipeUpDetected = false;
  // With every touch component switched off the press is not seen at all: no edges either.
  if (!clMenuTouchComponent::globalInputEnabled) return;
  inputReleasedThisFrame = false;
  inputAquiredThisFrame = false;

  const vr::Input& in = vr::Input::get();
  vr::Vec2 p{0, 0};
  const bool touchDown = in.touchCount() > 0;
  if (touchDown) p = in.getTouch(0).position;
  const bool desktopHeld = !vr::Platform::isMobile() && in.getButton("Fire1");
  if (desktopHeld) p = in.mousePosition();
  const float steer = vr::controls::steer(in);
  const bool keysHeld = !touchDown && !desktopHeld && (vr::controls::holdHeld(in) || steer != 0);
  if (keysHeld) {
    keyFingerPos = keyFingerDown ? keyFingerPos + vr::Vec2{steer * cKEY_STEER_PIXELS, 0} : cKEY_FINGER_START;
    p = keyFingerPos;
  }
  keyFingerDown = keysHeld;
  if (desktopHeld || touchDown || keysHeld) {
    hasInput = true;
    tapElapsedTime += vr::Time::deltaTime();
  }

  if (hadInputLastFrame) {
    if (hasInput) {
      touchDelta = p - touchDownPos;
      touchDownPos = p;
      if (p.y - touchPreviousFramePosY > swipeDeltaThresholdY) swipeUpDetected = true;
      touchPreviousFramePosY = p.y;
    } else {
      hadInputLastFrame = false;
      touchDelta = {0, 0};
      if (tapElapsedTime < cTAP_TIME) tapDetected = true;
      inputReleasedThisFrame = true;
    }
  } else if (hasInput) {
    touchDownPos = p;
    hadInputLastFrame = true;
    tapElapsedTime = 0;
    touchPreviousFramePosY = p.y;
    inputAquiredThisFrame = true;
  }
}
