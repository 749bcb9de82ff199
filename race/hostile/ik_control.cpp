/*
 * Pins two hand bones to target nodes, or lets them ease back to a rest pose read once in onStart.
 * SetHands only stores the switch and the targets; the bones move in the next OnAnimatorIK, which
 * calls mPlaceHand for each hand. The weights are kept between passes, so a release continues
 * where the last pass left it.
 */
#include "race/hostile/ik_control.h"

#include "platform/anim/animator.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

void clIkControl::declare(vr::TypeBuilder<clIkControl>& t) {
  t.field<&clIkControl::animator>("animator")
      .field<&clIkControl::ikHandsActive>("ikHandsActive")
      .field<&clIkControl::leftHandObj>("leftHandObj")
      .field<&clIkControl::rightHandObj>("rightHandObj")
      .field<&clIkControl::overrideRotation>("overrideRotation")
      .field<&clIkControl::leftHandRotationObj>("leftHandRotationObj")
      .field<&clIkControl::rightHandRotationObj>("rightHandRotationObj")
      .field<&clIkControl::leftHandBone>("leftHandBone")
      .field<&clIkControl::rightHandBone>("rightHandBone");
}

void clIkControl::onStart() {
  if (const vr::SceneNode* l = leftHandBone.get()) {
    pLeftRestPos = l->localPosition();
    pLeftRestRot = l->localRotation();
  }
  if (const vr::SceneNode* r = rightHandBone.get()) {
    pRightRestPos = r->localPosition();
    pRightRestRot = r->localRotation();
  }
}

void clIkControl::SetHands(bool aActive, vr::SceneNode* aLeft, vr::SceneNode* aRight) {
  ikHandsActive = aActive;
  leftHandObj = aLeft;
  rightHandObj = aRight;
}

void clIkControl::OnAnimatorIK() {
  if (!animator.get()) return;
  if (!ikHandsActive) {
    // Only the right hand lets go; the left keeps its weight for the next grip.
    rightHandWeight = 0;
    // Weight 0 puts the right hand on its rest pose at once, without easing; the left bone is not
    // touched on this path.
    mPlaceHand(rightHandBone.get(), nullptr, nullptr, rightHandWeight, pRightRestPos, pRightRestRot);
    return;
  }
  mPlaceHand(leftHandBone.get(), leftHandObj.get(), leftHandRotationObj.get(), leftHandWeight, pLeftRestPos,
             pLeftRestRot);
  mPlaceHand(rightHandBone.get(), rightHandObj.get(), rightHandRotationObj.get(), rightHandWeight, pRightRestPos,
             pRightRestRot);
}

void clIkControl::mPlaceHand(vr::SceneNode* aBone, vr::SceneNode* aTarget, vr::SceneNode* aRotationObj,
                             float& aWeight, vr::Vec3 aRestPos, vr::Quat aRestRot) {
  // A target takes full weight at once, so the hand goes straight to it. Without one the weight
  // shrinks by a share of itself, 1, 0.98, 0.9604 and so on, nearing 0 without a jump.
  if (aTarget)
    aWeight = 1;
  else
    aWeight -= aWeight * cRELEASE_EASE;
  if (!aBone) return;
  const vr::SceneNode* parent = aBone->parent();
  // The rest place is local to the bone's parent while the blend runs in world space, so it is
  // converted first.
  const vr::Vec3 restWorld = parent ? parent->transformPoint(aRestPos) : aRestPos;
  if (!aTarget) {
    aBone->setPosition(vr::Vec3::lerp(restWorld, aBone->position(), aWeight));
    aBone->setLocalRotation(vr::Quat::slerp(aRestRot, aBone->localRotation(), aWeight));
    return;
  }
  const vr::SceneNode* rotationFrom = overrideRotation && aRotationObj ? aRotationObj : aTarget;
  aBone->setPosition(vr::Vec3::lerp(restWorld, aTarget->position(), aWeight));
  aBone->setLocalRotation(vr::Quat::slerp(aRestRot, rotationFrom->localRotation(), aWeight));
}
