// The car's body: ground ray, wheel spin, animation triggers and its contact volume.
#include "platform/anim/animator.h"
#include "platform/loop/time.h"
#include "platform/physics/physics.h"
#include "platform/physics/volume.h"
#include "platform/scene/scene_node.h"
#include "race/car/jumper.h"

bool clJumper::HasGroundRaycast() const {
  vr::Vec3 p = node().position();
  return vr::Physics::raycast({p.x, p.y + 0.2f, p.z}, {0, -1, 0}, 0.55f, layerMaskGround, vr::QueryTriggers::Ignore);
}

void clJumper::RotateWheels() {
  wheelsRotaTionAcc += vr::Time::deltaTime() * 720.f;
  if (wheelsRotaTionAcc > 360.f) wheelsRotaTionAcc -= 360.f;
  // A world rotation, not relative to the car: the car never turns on the road.
  const vr::Quat spin = vr::Quat::euler(wheelsRotaTionAcc, 0, 0);
  for (const vr::NodeRef& w : wheels)
    if (vr::SceneNode* n = w.get()) n->setRotation(spin);
}

void clJumper::mSetBodyTrigger(vr::Animator* a, std::string_view t) {
  if (!a) return;
  a->resetTrigger(cANIM_PARAM_TRIGGER_CAR_IDLE);
  a->resetTrigger(cANIM_PARAM_TRIGGER_CAR_CRASH);
  a->resetTrigger(cANIM_PARAM_TRIGGER_CAR_FINISH_LINE);
  a->resetTrigger(cANIM_PARAM_TRIGGER_CAR_BACK_BUMP);
  a->setTrigger(t);
  a->applyRootMotion = false;
  // An animation never leaves the body displaced.
  a->node().setLocalPosition({0, 0, 0});
  a->node().setLocalRotation(vr::Quat::identity());
}

void clJumper::SetAnimatorTrigger(std::string_view t) { mSetBodyTrigger(animator.get(), t); }

void clJumper::setColliderEnabled(bool on) {
  if (vr::Volume* v = theCollider.get()) v->setEnabled(on);
}
