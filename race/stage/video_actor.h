#pragma once
// A place on the video stage where something happens: a parked or moving object, a bot start
// point (the race director spawns a bot on each actor whose spawn mode is ENEMY), something
// the player's car can bump. Nodes carrying one are tagged "VideoActor".
//
// Before its first frame the actor decides whether it takes part in this race (see
// activationProb); each frame it waits for the race camera to come within activationRange,
// then a MOVER drives along motionVector while the race is live.
#include <cstdint>
#include <utility>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_factory.h"

class clVideoActor : public vr::Behaviour {
  VR_TYPE(clVideoActor, vr::Behaviour)

 public:
  enum class eActivationMode : int32_t { START_ACTIVE = 0, RANGE_ACTIVATED = 1 };
  // RANDOM: left out of a race with a one-in-activationProbRange chance (drawn before the
  // actor's first frame with Range(0, activationProbRange) == 0); a range below 1 never
  // leaves it out and draws nothing.
  enum class eActivationProbability : int32_t { ALWAYS_ACTIVE = 0, RANDOM = 1 };
  enum class eMotion : int32_t { STATIC = 0, MOVER = 1 };
  enum class eSpawn : int32_t { NOTHING = 0, ENEMY = 1 };

  static void declare(vr::TypeBuilder<clVideoActor>& t);

  // ---- fields, in order ----
  vr::NodeRef editorPlaceHolderGO;  // (scene) authoring marker, removed at start
  eActivationMode activationMode = eActivationMode::START_ACTIVE;
  float activationRange = 0;        // distance to the race camera; also the bot's range
  eActivationProbability activationProb = eActivationProbability::ALWAYS_ACTIVE;
  int32_t activationProbRange = 0;  // one in this many races leaves a RANDOM actor out
  eMotion motionType = eMotion::STATIC;
  vr::Vec3 motionVector;            // units per second; also the spawned bot's motion
  bool stopMotionIfBehindPlayer = true;
  eSpawn spawnMode = eSpawn::NOTHING;
  clEnemyFactory::eEnemyTypes enemyType = clEnemyFactory::cENEMY_COIN;
  bool changeLane = false;
  float changeLaneRate = 0;
  float changeLaneRateRandom = 0;
  int32_t changeLaneMaxCount = 0;
  bool canBeBumped = false;
  vr::Vec3 bumpFactor;              // per-axis scale of a bump
  bool hasBeenActivated = false;
  bool hasSpawned = false;          // reserved

  // Moves the actor away from `v` by (actor - v) scaled per axis by bumpFactor.
  void Bump(vr::Vec3 v);
  // Left out of this race by the RANDOM draw (its node is hidden).
  bool IsLeftOut() const { return leftOut_; }

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  bool leftOut_ = false;
};

namespace vr {
template <>
struct EnumNames<clVideoActor::eActivationMode> {
  static constexpr std::pair<const char*, int> names[] = {{"START_ACTIVE", 0}, {"RANGE_ACTIVATED", 1}};
};
template <>
struct EnumNames<clVideoActor::eActivationProbability> {
  static constexpr std::pair<const char*, int> names[] = {{"ALWAYS_ACTIVE", 0}, {"RANDOM", 1}};
};
template <>
struct EnumNames<clVideoActor::eMotion> {
  static constexpr std::pair<const char*, int> names[] = {{"STATIC", 0}, {"MOVER", 1}};
};
template <>
struct EnumNames<clVideoActor::eSpawn> {
  static constexpr std::pair<const char*, int> names[] = {{"NOTHING", 0}, {"ENEMY", 1}};
};
}  // namespace vr
