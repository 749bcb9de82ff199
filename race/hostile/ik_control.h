#pragma once
// Hand placement for armed actors: after the animators have posed the figure each frame (the
// engine's animator has no inverse-kinematics pass of its own, so this runs in the late step),
// each hand with a target is put on it: position blended by the hand's weight from its posed
// place to the target, rotation to the target's local rotation (or the override node's).
// A hand without a target lets go: its weight eases to 0 by 2 % a pass.
#include <cstdint>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class Animator;
template <class T>
class TypeBuilder;
}  // namespace vr

class clIkControl : public vr::Behaviour {
  VR_TYPE(clIkControl, vr::Behaviour)

 public:
  static constexpr float cRELEASE_EASE = 0.02f;  // share of a free hand's weight lost per pass

  vr::Ref<vr::Animator> animator;      // (scene) the figure's animator; none: no placement
  bool ikHandsActive = false;
  vr::NodeRef leftHandObj;             // hand targets; none: the hand is free
  vr::NodeRef rightHandObj;
  bool overrideRotation = false;       // (scene) hands take the rotation nodes' rotations
  vr::NodeRef leftHandRotationObj;     // (scene)
  vr::NodeRef rightHandRotationObj;    // (scene)
  float leftHandWeight = 1;
  float rightHandWeight = 1;
  vr::NodeRef leftHandBone;            // (scene) the figure's hand nodes that are placed
  vr::NodeRef rightHandBone;

  static void declare(vr::TypeBuilder<clIkControl>& t);

  // Hands on (or off) their targets; a target of none frees that hand.
  void SetHands(bool aActive, vr::SceneNode* aLeft, vr::SceneNode* aRight);
  // One placement pass; the late step runs it after the animators.
  void OnAnimatorIK();

 protected:
  // The hands' posed local poses, the place a free hand returns to.
  void onStart() override;
  void onLateUpdate() override { OnAnimatorIK(); }

 private:
  void mPlaceHand(vr::SceneNode* aBone, vr::SceneNode* aTarget, vr::SceneNode* aRotationObj, float& aWeight,
                  vr::Vec3 aRestPos, vr::Quat aRestRot);
  vr::Vec3 pLeftRestPos, pRightRestPos;
  vr::Quat pLeftRestRot, pRightRestRot;
};
