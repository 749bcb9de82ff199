// The car's input tracker: one reading of the finger (or the desktop mouse) per frame, with the
// press's edges, its movement since the previous frame and the tap and swipe-up flags.
#include "ui/menu_touch_component.h"
#include "platform/base/platform_id.h"
#include "platform/input/input.h"
#include "platform/loop/time.h"
#include "race/car/jumper.h"

namespace {
// A press shorter than this is a tap.
constexpr float cTAP_TIME = 0.25f;
}  // namespace

bool clJumper::VerifyNoInput() {
  const vr::Input& in = vr::Input::get();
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
  if (desktopHeld || touchDown) {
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
