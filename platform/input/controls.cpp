/*
 * Turns raw key, pad button and stick readings into menu moves and race controls, keeping no state
 * of its own. Menu moves are edges: they come from the down-this-frame queries and, for the stick,
 * from comparing this frame's axis value with the previous one. Holding and steering are read as
 * levels, so they stay in force while the input is held.
 */
#include "platform/input/controls.h"

#include <algorithm>
#include <cmath>

namespace vr::controls {
namespace {

// A resting stick rarely reads exactly 0.
constexpr float kDeadZone = 0.25f;
// A stick pushed past this moves the focus once; it must come back below kRelease first.
constexpr float kPush = 0.5f;
constexpr float kRelease = 0.35f;
constexpr float kTriggerHeld = 0.4f;

// The stick crossed outwards along `a` towards `sign` this frame.
bool stickPushed(const Input& in, PadAxis a, float sign) {
  // Multiplying by sign lets one test serve both directions: LeftX at -0.8 with sign -1 reads as
  // 0.8, while a push to the right turns negative and fails.
  const float now = in.padAxis(a) * sign, before = in.padAxisPrevious(a) * sign;
  return now >= kPush && before < kRelease;
}

bool keyOrPad(const Input& in, Key k, PadButton b) { return in.getKeyDown(k) || in.getPadButtonDown(b); }

}  // namespace

bool navPressed(const Input& in, Nav n) {
  switch (n) {
    case Nav::Up: return keyOrPad(in, Key::Up, PadButton::DPadUp) || stickPushed(in, PadAxis::LeftY, 1);
    case Nav::Down: return keyOrPad(in, Key::Down, PadButton::DPadDown) || stickPushed(in, PadAxis::LeftY, -1);
    case Nav::Left: return keyOrPad(in, Key::Left, PadButton::DPadLeft) || stickPushed(in, PadAxis::LeftX, -1);
    case Nav::Right: return keyOrPad(in, Key::Right, PadButton::DPadRight) || stickPushed(in, PadAxis::LeftX, 1);
    case Nav::Press: return in.getKeyDown(Key::Return) || in.getKeyDown(Key::Space) || in.getPadButtonDown(PadButton::A);
    case Nav::Back:
      return in.getKeyDown(Key::Escape) || in.getPadButtonDown(PadButton::B) || in.getPadButtonDown(PadButton::Start);
    // Escape and Start answer both Back and Pause in the same frame, so a caller that asks for
    // both gets true twice.
    case Nav::Pause: return in.getKeyDown(Key::Escape) || in.getPadButtonDown(PadButton::Start);
  }
  return false;
}

bool holdHeld(const Input& in) {
  return in.getKey(Key::Space) || in.getKey(Key::Up) || in.getKey(Key::W) || in.getPadButton(PadButton::A) ||
         in.padAxis(PadAxis::TriggerRight) >= kTriggerHeld;
}

float steer(const Input& in) {
  float keys = 0;
  if (in.getKey(Key::Left) || in.getKey(Key::A) || in.getPadButton(PadButton::DPadLeft)) keys -= 1;
  if (in.getKey(Key::Right) || in.getKey(Key::D) || in.getPadButton(PadButton::DPadRight)) keys += 1;
  // Opposite keys cancel to 0, and then the stick decides.
  if (keys != 0) return keys;
  const float x = in.padAxis(PadAxis::LeftX);
  if (std::fabs(x) <= kDeadZone) return 0;
  // Travel is rescaled from the edge of the dead zone so steering starts at 0 without a jump: 0.25
  // gives 0, 0.625 gives 0.5 and 1 gives 1.
  return std::clamp((std::fabs(x) - kDeadZone) / (1 - kDeadZone), 0.f, 1.f) * (x < 0 ? -1.f : 1.f);
}

}  // namespace vr::controls
