/*
 * Answers whether a control went down, is held or came up, by polling the input afresh on each
 * call and keeping no press history. The same id means a screen region for the mouse and touch
 * (found by mRegion) and a key or pad button for the keyboard (looked up by mKey). The constructor
 * picks only Mouse or Touch, so Keyboard applies once pType is set from outside.
 */
#include "ui/control_box.h"

#include "platform/base/platform_id.h"
#include "platform/camera/virtual_screen.h"

namespace {
// Runs parallel to cCONTROL_KEYCODE: id 1 is the left key or DPadLeft, id 2 the right ones. mKey
// checks the id against the key table alone, so both must grow together. Entry 0 is a filler that
// mKey never reads.
constexpr vr::PadButton kPadButtons[] = {vr::PadButton::A, vr::PadButton::DPadLeft, vr::PadButton::DPadRight};
}

clControlBox::clControlBox() {
  pType = vr::Platform::isMobile() ? enControlType::Touch : enControlType::Mouse;
  const float w = float(vr::VirtualScreen::kWidth), h = float(vr::VirtualScreen::kHeight);
  // Dividing by 1.2 keeps five sixths of the height: 600 would give 500.
  pRegion.pDown = {0, 0, w, h / 1.2f};
  pRegion.pUp = {};
}

const clGeoFunctions::stRect* clControlBox::mRegion(int32_t aID) const {
  if (aID == int32_t(enControlButton::RegionDown)) return &pRegion.pDown;
  if (aID == int32_t(enControlButton::RegionUp)) return &pRegion.pUp;
  return nullptr;
}

// The member pointers choose the question (went down, held, went up), so the three queries share
// one range check and lookup.
bool clControlBox::mKey(int32_t aID, bool (vr::Input::*aKey)(vr::Key) const,
                        bool (vr::Input::*aPad)(vr::PadButton) const) {
  if (aID < 1 || aID >= int32_t(cCONTROL_KEYCODE.size())) return false;
  const vr::Input& in = vr::Input::get();
  return (in.*aKey)(cCONTROL_KEYCODE[size_t(aID)]) || (in.*aPad)(kPadButtons[size_t(aID)]);
}

bool clControlBox::mIsControlDown(int32_t aID) const {
  if (!pEnabled) return false;
  const vr::Input& in = vr::Input::get();
  const clGeoFunctions::stRect* r = mRegion(aID);
  switch (pType) {
    case enControlType::Keyboard: return mKey(aID, &vr::Input::getKeyDown, &vr::Input::getPadButtonDown);
    case enControlType::Mouse:
      return r && in.getButtonDown("Fire1") && clGeoFunctions::mPointInRect(in.mousePosition(), *r);
    case enControlType::Touch:
      if (!r) return false;
      for (int i = 0; i < in.touchCount(); ++i) {
        const vr::Touch t = in.getTouch(i);
        if (t.phase == vr::TouchPhase::Began && clGeoFunctions::mPointInRect(t.position, *r)) return true;
      }
      return false;
    default: return false;
  }
}

bool clControlBox::mIsControlPress(int32_t aID, vr::Vec2& aTouchPos) const {
  if (!pEnabled) return false;
  const vr::Input& in = vr::Input::get();
  const clGeoFunctions::stRect* r = mRegion(aID);
  switch (pType) {
    // A held key leaves aTouchPos as the caller passed it.
    case enControlType::Keyboard: return mKey(aID, &vr::Input::getKey, &vr::Input::getPadButton);
    case enControlType::Mouse:
      if (!r || !in.getButton("Fire1") || !clGeoFunctions::mPointInRect(in.mousePosition(), *r)) return false;
      aTouchPos = in.mousePosition();
      return true;
    case enControlType::Touch:
      if (!r) return false;
      for (int i = 0; i < in.touchCount(); ++i) {
        const vr::Touch t = in.getTouch(i);
        // The phase is not checked, so a finger that began elsewhere and slid in counts too. With
        // several fingers inside, the lowest index gives the position.
        if (clGeoFunctions::mPointInRect(t.position, *r)) {
          aTouchPos = t.position;
          return true;
        }
      }
      return false;
    default: return false;
  }
}

bool clControlBox::mIsControlUp(int32_t aID) const {
  // Disabled reads as released, so a caller waiting for the release is not held up.
  if (!pEnabled) return true;
  const vr::Input& in = vr::Input::get();
  const clGeoFunctions::stRect* r = mRegion(aID);
  switch (pType) {
    case enControlType::Keyboard: return mKey(aID, &vr::Input::getKeyUp, &vr::Input::getPadButtonUp);
    // The mouse and touch answers: the button or a finger came up inside the region this frame.
    case enControlType::Mouse:
      return r && in.getButtonUp("Fire1") && clGeoFunctions::mPointInRect(in.mousePosition(), *r);
    case enControlType::Touch:
      if (!r) return false;
      for (int i = 0; i < in.touchCount(); ++i) {
        const vr::Touch t = in.getTouch(i);
        // Where the finger lifts decides, not where it began.
        if (t.phase == vr::TouchPhase::Ended && clGeoFunctions::mPointInRect(t.position, *r)) return true;
      }
      return false;
    default: return false;
  }
}
