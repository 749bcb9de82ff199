#pragma once
// The engine system that runs the physics scene: one simulation step per frame (split into
// steps of at most 1/50 s), then the contact-enter reports. A frame with a zero time step
// (time scale 0) moves nothing and reports nothing: volumes are placed at their nodes so ray
// casts see them, and pairs that began to overlap while time stood still report at the first
// step after it resumes, if they still overlap then.
#include <memory>

#include "platform/loop/engine_system.h"

namespace vr {

class PhysicsScene;

class PhysicsSystem : public EngineSystem {
 public:
  // Registers the physics component types and makes its scene the current one.
  PhysicsSystem();
  ~PhysicsSystem() override;

  void physicsStep(float dt) override;
  PhysicsScene& scene() { return *scene_; }

  // Adds Volume, BoxVolume, SphereVolume, CapsuleVolume and RigidBody to the type registry.
  static void registerTypes();

 private:
  std::unique_ptr<PhysicsScene> scene_;
};

}  // namespace vr
