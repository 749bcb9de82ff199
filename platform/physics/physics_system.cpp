/*
 * Owns the one PhysicsScene and passes each frame's time step on to it. The component types are
 * registered before the scene is built.
 */
#include "platform/physics/physics_system.h"

#include "platform/physics/physics_scene.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "platform/templates/type_registry.h"

namespace vr {

void PhysicsSystem::registerTypes() {
  TypeRegistry& r = TypeRegistry::global();
  r.add<Volume>();
  r.add<BoxVolume>();
  r.add<SphereVolume>();
  r.add<CapsuleVolume>();
  r.add<RigidBody>();
}

PhysicsSystem::PhysicsSystem() {
  registerTypes();
  scene_ = std::make_unique<PhysicsScene>();
}

// Defined here because unique_ptr needs the complete PhysicsScene to delete it, and the header
// only forward-declares that class.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::physicsStep(float dt) { scene_->step(dt); }

}  // namespace vr
