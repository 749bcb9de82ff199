#pragma once
// A marked zone on the track: a death zone (deadly to the player's car, and damaging bots
// that touch it solidly), a sentry's body, or the finish line. The player's collider reads
// the kind; solid contacts with bots are handled here.
#include <cstdint>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/contact.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clEnemyToEnemyCollider : public vr::Behaviour {
  VR_TYPE(clEnemyToEnemyCollider, vr::Behaviour)

 public:
  enum class eColliderType : int32_t { DEATH_ZONE = 0, SENTRY = 1, FINISH_LINE = 2 };

  eColliderType colliderType = eColliderType::DEATH_ZONE;  // (scene)
  // (scene) the patrolling sentry's behaviour, told "StopFollowingPlayer" by name.
  vr::Ref<vr::Behaviour> sentryScript;
  vr::Ref<vr::Behaviour> platformScript;  // (scene) the track piece; reserved

  static void declare(vr::TypeBuilder<clEnemyToEnemyCollider>& t);

  // Tells the sentry to stop following the player; false when there is no sentry behaviour
  // that handles it.
  bool mStopSentry();

 protected:
  // A death zone damages a bot in use that touches it.
  void onCollisionEnter(const vr::Contact& c) override;
};

namespace vr {
template <>
struct EnumNames<clEnemyToEnemyCollider::eColliderType> {
  static constexpr std::pair<const char*, int> names[] = {{"DEATH_ZONE", 0}, {"SENTRY", 1}, {"FINISH_LINE", 2}};
};
}  // namespace vr
