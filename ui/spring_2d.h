#pragma once
// A damped two-dimensional spring pulling its moving end p1 towards the anchor p0 (plus a rest
// offset). It has no frame step of its own: the menu position component on the same node calls
// Process once per frame while it moves.
#include <cstdint>
#include <utility>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/templates/field_codec.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clSpring2D : public vr::Behaviour {
  VR_TYPE(clSpring2D, vr::Behaviour)

 public:
  enum class SPRING_STATE : int32_t { STATE_IDLE = 0, STATE_MOVING = 1 };
  // The longest frame step one integration takes.
  static constexpr float cMAX_STEP = 0.1f;

  static void declare(vr::TypeBuilder<clSpring2D>& t);

  SPRING_STATE currentState = SPRING_STATE::STATE_IDLE;
  vr::Vec2 p0;               // anchor
  vr::Vec2 p1;               // moving end: the output position
  float dampFactor = 0.8f;   // damping of the carried velocity (authored)
  float springForce = 2.f;   // stiffness (authored)
  float nearRadius = 0.2f;   // radius of the near-enough flag (authored)

  // One integration step by the menu frame step (capped at 0.1 s); nothing while idle.
  void Process();
  // The same step with an explicit frame time (capped at 0.1 s).
  void Process(float dt);
  // New anchor; zeroes the carried velocity and starts moving.
  void SetP0(vr::Vec2 p);
  // New moving end; zeroes the carried velocity and starts moving.
  void SetP1(vr::Vec2 p);
  // Sets everything at once and starts moving.
  void SetParams(vr::Vec2 p0_, vr::Vec2 p1_, vr::Vec2 restDist_, float dampFactor_, float springForce_,
                 float tolerance_);
  bool IsIdle() const { return currentState == SPRING_STATE::STATE_IDLE; }
  // p1 was within nearRadius of the target at the last step.
  bool IsInsideNearRadius() const { return isNearRadius; }

  // Where p1 is pulled to (p0 + rest offset) and the velocity carried between steps.
  vr::Vec2 target() const { return pTarget; }
  vr::Vec2 carriedEnergy() const { return energy; }

 protected:
  void onCreate() override;

 private:
  vr::Vec2 restDist;
  vr::Vec2 pTarget;
  vr::Vec2 energy;
  float tolerance = 0.01f;
  bool isNearRadius = false;
};

namespace vr {
template <>
struct EnumNames<clSpring2D::SPRING_STATE> {
  static constexpr std::pair<const char*, int> names[] = {{"STATE_IDLE", 0}, {"STATE_MOVING", 1}};
};
}  // namespace vr
