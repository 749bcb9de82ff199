#pragma once
// An animated obstacle on the track: rests until a decision trigger starts its animation,
// which then runs at the race's time scale.
#include <cstdint>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

namespace vr {
class Animator;
}

class clObstacleMeta : public vr::Behaviour {
  VR_TYPE(clObstacleMeta, vr::Behaviour)

 public:
  enum class eHitStunType : int32_t { TRIP_FORWARD = 0, HIT_HEAD_STANDING = 1, FALL_BACK = 2 };

  static constexpr const char* cANIM_PARAM_START_OBSTACLE = "paramStartObstacle";
  static constexpr const char* cANIM_PARAM_RESET_OBSTACLE = "paramResetObstacle";

  eHitStunType hitStunType = eHitStunType::TRIP_FORWARD;  // (scene)
  bool usesAnimation = false;     // (scene)
  vr::Ref<vr::Animator> animator;  // (scene)
  bool animationStarted = false;

  static void declare(vr::TypeBuilder<clObstacleMeta>& t);

  // Starts the obstacle's animation (with usesAnimation).
  void EventDecisionTriggered();

 protected:
  // Resets the animation (with usesAnimation).
  void onStart() override;
  // While started, the animator runs at the race's time scale.
  void onUpdate() override;
};

namespace vr {
template <>
struct EnumNames<clObstacleMeta::eHitStunType> {
  static constexpr std::pair<const char*, int> names[] = {
      {"TRIP_FORWARD", 0}, {"HIT_HEAD_STANDING", 1}, {"FALL_BACK", 2}};
};
}  // namespace vr
