#pragma once
// Moves its node between an authored showing place and hidden place by driving the clSpring2D
// on the same node. Owners only issue commands (spring, snap) and poll IsIdle / IsNearEnough;
// the component steps itself each frame by the menu frame step, so it also moves while the
// game is paused. The node's depth is always showingPosition.z.
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class Camera;
template <class T>
class TypeBuilder;
}  // namespace vr
class clSpring2D;

class clMenuPositionComponent : public vr::Behaviour {
  VR_TYPE(clMenuPositionComponent, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clMenuPositionComponent>& t);

  bool useGameCamera = false;     // aspect from the race camera instead of the menu camera
  bool useWorldPosition = false;  // scale both places' x by the camera aspect / cASPECT_RATIO
  bool isHidding = false;         // starts at the hidden place
  vr::Vec3 showingPosition;       // local position when shown
  vr::Vec3 hiddenPosition;        // local position when hidden
  bool showSceneViewGizmos = true;  // editor markers only; no effect in the game
  bool debugShow = false, debugHide = false;  // one-shot debugging toggles

  // Waits `springDelay_` seconds, then springs from wherever the node is to the showing place.
  void SpringToShowingPosition(float springDelay_);
  // The same towards the hidden place.
  void SpringToHiddenPosition(float springDelay_);
  // Puts the node at the showing / hidden place at once; idle again on the next frame.
  void SnapToShowingPosition();
  void SnapToHiddenPosition();
  // No spring is being stepped.
  bool IsIdle() const { return !processingSpring; }
  // The node is within the spring's nearRadius of its destination.
  bool IsNearEnough() const;
  // New authored places; the node moves at the next spring or snap command.
  void ChangeShowingPosition(vr::Vec3 p);
  void ChangeHiddenPosition(vr::Vec3 p);
  void ChangeSpringForce(float f);

  // The places after the aspect correction.
  vr::Vec2 workingShowingPosition() const { return pWorkingShowingPosition; }
  vr::Vec2 workingHiddenPosition() const { return pWorkingHiddenPosition; }

 protected:
  // Takes the camera and the spring, computes the working places and snaps to the start place.
  void onCreate() override;
  void onUpdate() override;

 private:
  void mComputeWorkingPositions();
  void mSpringTo(vr::Vec2 place, float delay);
  void mSnapTo(vr::Vec2 place);

  vr::Ref<vr::Camera> pCamera;    // the camera whose aspect scales the places
  bool processingSpring = false;
  vr::Ref<clSpring2D> springComponent;
  float pOriginalShowingOffset = 0;
  float pOriginalHiddingOffset = 0;
  vr::Vec2 pWorkingShowingPosition;
  vr::Vec2 pWorkingHiddenPosition;
  float springDelay = 0;
};
