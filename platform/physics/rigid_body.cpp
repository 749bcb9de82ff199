/*
 * Gives game code its handle on a Bullet body. Velocity calls go to the btRigidBody while the
 * scene simulates one and otherwise to fields kept here. Continuous pushes take another path: they
 * add up in force_ and torque_, the scene applies those sums in every substep of a frame, and its
 * write-back then clears them. Enabling registers the body with the current scene; disabling or
 * destroying it takes it out again.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>

#include "platform/physics/bullet_shapes.h"
#include "platform/physics/physics_scene.h"
#include "platform/scene/scene_node.h"

namespace vr {

using bullet::fromBt;
using bullet::toBt;

RigidBody::~RigidBody() {
  if (scene_) scene_->removeBody(*this);
}

void RigidBody::declare(TypeBuilder<RigidBody>& t) {
  t.field<&RigidBody::mass>("mass")
      .field<&RigidBody::isKinematic>("isKinematic")
      .field<&RigidBody::useGravity>("useGravity")
      .field<&RigidBody::drag>("drag")
      .field<&RigidBody::angularDrag>("angularDrag");
}

void RigidBody::onEnable() {
  if (!scene_)
    if (PhysicsScene* s = PhysicsScene::current()) s->addBody(*this);
}

void RigidBody::onDisable() {
  if (scene_) scene_->removeBody(*this);
}

namespace {
// Also null when there is no scene, so callers need a single test before falling back to their own
// fields.
btRigidBody* simulated(const RigidBody& b, PhysicsScene* s) { return s ? s->simulated(b) : nullptr; }
}  // namespace

Vec3 RigidBody::velocity() const {
  if (btRigidBody* rb = simulated(*this, scene_)) return fromBt(rb->getLinearVelocity());
  return velocity_;
}

void RigidBody::setVelocity(Vec3 v) {
  velocity_ = v;
  if (btRigidBody* rb = simulated(*this, scene_)) {
    rb->setLinearVelocity(toBt(v));
    // A zero velocity must not wake a resting body, so halt() leaves a sleeper asleep.
    if (v.lengthSquared() > 0) rb->activate(true);
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (btRigidBody* rb = simulated(*this, scene_)) return fromBt(rb->getAngularVelocity());
  return angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 w) {
  angularVelocity_ = w;
  if (btRigidBody* rb = simulated(*this, scene_)) {
    rb->setAngularVelocity(toBt(w));
    if (w.lengthSquared() > 0) rb->activate(true);
  }
}

// Continuous modes are turned into a force and wait in force_; the other two change the velocity
// at once. With mass 2, an Acceleration of 3 stores a force of 6, and an Impulse of 6 on a body
// not being simulated adds 3 to velocity_.
void RigidBody::addForce(Vec3 f, ForceMode mode) {
  if (isKinematic) return;
  // The lower bound keeps the impulse division below finite when mass is zero or negative.
  float m = std::max(mass, PhysicsScene::kMinMass);
  btRigidBody* rb = simulated(*this, scene_);
  switch (mode) {
    case ForceMode::Force:
      force_ += f;
      break;
    case ForceMode::Acceleration:
      force_ += f * m;
      break;
    case ForceMode::Impulse:
      if (rb)
        rb->applyCentralImpulse(toBt(f));
      else
        velocity_ += f / m;
      break;
    case ForceMode::VelocityChange:
      if (rb)
        rb->setLinearVelocity(rb->getLinearVelocity() + toBt(f));
      else
        velocity_ += f;
      break;
  }
  // Bullet does not integrate a sleeping body, so without this the push would have no effect until
  // something else woke it.
  if (rb) rb->activate(true);
}

void RigidBody::addTorque(Vec3 t, ForceMode mode) {
  if (isKinematic) return;
  btRigidBody* rb = simulated(*this, scene_);
  switch (mode) {
    case ForceMode::Force:
      torque_ += t;
      break;
    case ForceMode::Acceleration:
      // Mass-free spin-up: scale by the inertia the body has about each axis.
      if (rb) {
        btVector3 inv = rb->getInvInertiaDiagLocal();
        // Bullet stores a zero inverse inertia for an axis that cannot turn; it maps to zero
        // torque here instead of a division by zero.
        auto inertia = [](btScalar i) { return i > 0 ? 1 / i : btScalar(0); };
        torque_ += Vec3(t.x * float(inertia(inv.x())), t.y * float(inertia(inv.y())),
                        t.z * float(inertia(inv.z())));
      }
      break;
    case ForceMode::Impulse:
      if (rb) rb->applyTorqueImpulse(toBt(t));
      break;
    case ForceMode::VelocityChange:
      if (rb)
        rb->setAngularVelocity(rb->getAngularVelocity() + toBt(t));
      else
        angularVelocity_ += t;
      break;
  }
  if (rb) rb->activate(true);
}

// Strength falls linearly with the distance from the lowered push point, not from `center` itself.
// With force 100, radius 10 and a distance of 4, the falloff is 0.6 and the push 60. A radius of
// zero or less means no range limit and no falloff.
void RigidBody::addExplosionForce(float force, Vec3 center, float radius, float upwardsModifier,
                                  ForceMode mode) {
  Vec3 at = position();
  Vec3 from = center - Vec3(0, upwardsModifier, 0);
  Vec3 d = at - from;
  float dist = d.length();
  if (radius > 0 && dist > radius) return;
  float falloff = radius > 0 ? 1.0f - dist / radius : 1.0f;
  // At the push point itself there is no direction to normalize, so the body is pushed straight
  // up.
  Vec3 dir = dist > 1e-6f ? d / dist : Vec3::up();
  addForce(dir * (force * falloff), mode);
}

bool RigidBody::isSleeping() const {
  if (isKinematic) return false;
  if (btRigidBody* rb = simulated(*this, scene_)) return rb->getActivationState() == ISLAND_SLEEPING;
  return asleep_;
}

void RigidBody::wakeUp() {
  asleep_ = false;
  if (btRigidBody* rb = simulated(*this, scene_)) rb->activate(true);
}

// Velocities are cleared before the state changes, so the body does not resume its old motion when
// it is woken.
void RigidBody::sleep() {
  asleep_ = true;
  if (btRigidBody* rb = simulated(*this, scene_)) {
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
  }
}

Vec3 RigidBody::position() const { return node().position(); }

void RigidBody::setPosition(Vec3 world) {
  // The node must move first: teleport() takes the pose from it and records it, so the next sync
  // does not see a further move.
  node().setPosition(world);
  if (scene_) scene_->teleport(*this);
}

Quat RigidBody::rotation() const { return node().rotation(); }

void RigidBody::setRotation(Quat world) {
  node().setRotation(world);
  if (scene_) scene_->teleport(*this);
}

}  // namespace vr
