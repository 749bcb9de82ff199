/*
 * Turns pointer input or a simulated key press into the Down, Up and Null states of one button.
 * mInput picks the source, mInside tells whether the pointer is on the button, and mSetState
 * applies the new state, the scale and the callbacks. A click is a Down followed by an Up; Null
 * cancels a press without running a callback.
 */
#include "ui/button.h"

#include "ui/menu_support.h"
#include "platform/base/platform_id.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/touch/touch_area.h"
#include "platform/touch/touch_areas.h"
#include "core/game_data.h"

void clButton::declare(vr::TypeBuilder<clButton>&) {}

void clButton::onStart() {
  pEnabled = true;
  pControl.pType = vr::Platform::isMobile() ? enControlType::Touch : enControlType::Mouse;
  pCamera = clMenuSupport::menuCamera();
}

bool clButton::mInside(vr::Vec2 s) const {
  // Without a camera no point counts as inside, so the pointer cannot press the button; a key
  // press still can.
  if (!pCamera) return false;
  const vr::Vec3 w = pCamera->screenToWorld({s.x, s.y, pCamera->orthographic ? 0.f : pCamera->nearPlane});
  const vr::TouchArea* hit = vr::TouchAreas::pickArea({w.x, w.y});
  // Another node's area picked at the same point blocks this button.
  return hit && &hit->node() == &node();
}

void clButton::mSetState(enControlState aState) {
  const enControlState was = pControl.pState;
  if (aState == enControlState::Down) {
    if (was == enControlState::Down) return;
    pControl.pState = aState;
    node().setLocalScale(pPressedScale);
    if (mOnEventDown) mOnEventDown();
    if (mOnEvent) mOnEvent(aState);
  } else if (aState == enControlState::Up) {
    // An Up counts only after a Down, so a stray release runs no callback.
    if (was != enControlState::Down) return;
    pControl.pState = aState;
    node().setLocalScale(pNormalScale);
    if (mOnEventUp) mOnEventUp();
    if (mOnEvent) mOnEvent(aState);
  } else {
    pControl.pState = aState;
    node().setLocalScale(pNormalScale);
  }
}

void clButton::mInput() {
  if (!pEnabled || !clGameData::pGame.pRunning) return;
  if (pKeySteps > 0) {
    --pKeySteps;
    // From 2, this call counts to 1 and gives Down, the next counts to 0 and gives Up; neither
    // reads the pointer.
    mSetState(pKeySteps == 1 ? enControlState::Down : enControlState::Up);
    return;
  }
  const vr::Input& in = vr::Input::get();
  if (pControl.pType == enControlType::Touch) {
    if (in.touchCount() == 0) return;
    const vr::Touch t = in.getTouch(0);
    switch (t.phase) {
      case vr::TouchPhase::Began:
        if (pControl.pState != enControlState::Down && mInside(t.position)) mSetState(enControlState::Down);
        break;
      case vr::TouchPhase::Moved:
        // Sliding off cancels the press, and only a new Began can start another, so sliding back
        // does not revive it.
        if (!mInside(t.position)) mSetState(enControlState::Null);
        break;
      case vr::TouchPhase::Ended:
        mSetState(mInside(t.position) && pControl.pState == enControlState::Down ? enControlState::Up
                                                                                 : enControlState::Null);
        break;
      default: break;
    }
    return;
  }
  // The mouse is read only at press and release, so dragging off and back still clicks.
  if (pControl.pType == enControlType::Mouse) {
    if (in.getButtonDown("Fire1"))
      mSetState(mInside(in.mousePosition()) ? enControlState::Down : enControlState::Null);
    else if (in.getButtonUp("Fire1"))
      mSetState(mInside(in.mousePosition()) && pControl.pState == enControlState::Down ? enControlState::Up
                                                                                       : enControlState::Null);
  }
}
