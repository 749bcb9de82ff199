#pragma once
// A rigid body on a node. Dynamic bodies are moved by the simulation (gravity, velocity,
// forces, contacts with solids) and write their pose back to the node after each physics
// step; kinematic bodies follow their node like a volume without a body does. A dynamic body
// collides with the first enabled solid volume on its own node (its centre is the body's
// centre of mass); its other volumes, and those of descendant nodes without a body of their
// own, follow it and never touch each other.
#include <cstdint>
#include <utility>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

namespace vr {

class PhysicsScene;

// How addForce and addTorque apply their vector.
enum class ForceMode {
  Force,           // continuous, in newtons: spread over the next physics step, mass-scaled
  Acceleration,    // continuous, ignoring mass
  Impulse,         // at once, mass-scaled
  VelocityChange,  // at once, ignoring mass
};

template <>
struct EnumNames<ForceMode> {
  static constexpr std::pair<const char*, int> names[] = {
      {"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}};
};

class RigidBody : public Component {
  VR_TYPE(RigidBody, Component)

 public:
  // Template fields (read at every physics step).
  float mass = 1.0f;         // kilograms; values below a tiny minimum count as that minimum
  bool isKinematic = false;  // follows the node instead of being simulated
  bool useGravity = true;
  float drag = 0.0f;          // velocity decays as exp(-drag x seconds)
  float angularDrag = 0.05f;  // same for the spin

  RigidBody() = default;
  ~RigidBody() override;
  static void declare(TypeBuilder<RigidBody>& t);

  // Linear velocity in units per second. Setting a non-zero one wakes the body. A kinematic
  // body only keeps the value.
  Vec3 velocity() const;
  void setVelocity(Vec3 v);
  // Spin in radians per second about the world axes.
  Vec3 angularVelocity() const;
  void setAngularVelocity(Vec3 w);
  // No motion and no spin (the body stays awake as it was).
  void halt() {
    setVelocity({0, 0, 0});
    setAngularVelocity({0, 0, 0});
  }
  // Pushes a dynamic body (nothing for a kinematic one); wakes it.
  void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  // A push away from `center`, full strength at the centre fading to none at `radius`;
  // `upwardsModifier` lifts the push point that far below the body's centre.
  void addExplosionForce(float force, Vec3 center, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  // Asleep: a dynamic body resting long enough (or put to sleep) that the simulation skips
  // until something wakes it. Kinematic bodies never sleep.
  bool isSleeping() const;
  void wakeUp();
  // Stops the body and puts it to sleep.
  void sleep();

  // World pose of the body; setting it moves the node and the body at once (a teleport).
  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class PhysicsScene;
  // State kept here while the body is not simulated (kinematic, or not in a physics scene).
  Vec3 velocity_;
  Vec3 angularVelocity_;
  bool asleep_ = false;
  // Continuous pushes gathered until the next physics step.
  Vec3 force_;
  Vec3 torque_;
  PhysicsScene* scene_ = nullptr;
  int record_ = -1;
};

}  // namespace vr
