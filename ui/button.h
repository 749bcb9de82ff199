#pragma once
// A scale-on-press button with callbacks, stepped by its owner (mInput each frame). It reacts
// only while enabled and a race is running (clGameData's running flag). A finger or the mouse
// presses it where the 2D point query at the pointer finds the node's own touch area; a key or
// pad press (mPressByKey) runs the same Down-then-Up path.
#include <cstdint>
#include <functional>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class Camera;
template <class T>
class TypeBuilder;
}  // namespace vr

enum class enControlState : int32_t { Null = 0, Down = 1, Up = 2 };

class clButton : public vr::Behaviour {
  VR_TYPE(clButton, vr::Behaviour)

 public:
  enum class enControlType : int32_t { Null = 0, Mouse = 1, Touch = 2 };
  struct stControl {
    enControlType pType = enControlType::Null;
    enControlState pState = enControlState::Null;
  };

  static void declare(vr::TypeBuilder<clButton>& t);

  bool pEnabled = false;
  stControl pControl;
  vr::Vec3 pNormalScale{1, 1, 1};
  vr::Vec3 pPressedScale{1.1f, 1.1f, 1};
  std::function<void()> mOnEventDown, mOnEventUp;
  std::function<void(enControlState)> mOnEvent;

  // One step of the button: the pointer's or a key press's state changes; its owner calls it
  // once per frame.
  void mInput();
  void mEnabled(bool aEnabled) { pEnabled = aEnabled; }
  // Down at the next mInput, Up at the one after.
  void mPressByKey() { pKeySteps = 2; }

 protected:
  // Enables itself; the mouse on desktop devices, touches elsewhere; the menu camera.
  void onStart() override;

 private:
  bool mInside(vr::Vec2 aScreen) const;
  void mSetState(enControlState aState);
  vr::Camera* pCamera = nullptr;
  int pKeySteps = 0;
};
