#pragma once
// A spawn region on a track node: hands out pooled actors of one type from its nodes (a list
// of points or a grid between two corners), once or repeatedly, on start or when a target
// comes within range, within limits per burst, in total and alive at once. Waits a few frames
// after creation, then initialises on the first live frame. Steps itself every frame.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_factory.h"

class clEnemyDispenser;
class clJumper;

class clSpawnRegion : public vr::Behaviour {
  VR_TYPE(clSpawnRegion, vr::Behaviour)

 public:
  enum class eState : int32_t { INIT_FRAME_DELAY = 0, STOPPED = 1, ACTIVE = 2 };
  enum class eShape : int32_t { SINGLE_NODES = 0, RECT = 1 };
  enum class eMode : int32_t { ONCE_ON_START = 0, ONCE_IN_RANGE = 1, ENDLESS_ON_START = 2, ENDLESS_IN_RANGE = 3 };
  enum class eRandom : int32_t { NO_RANDOMNESS = 0, PROBABILITY = 1 };

  static constexpr float cRANGE_BONUS = 100;  // added to range before the first frame

  clEnemyFactory::eEnemyTypes enemyType = clEnemyFactory::cENEMY_COIN;  // (scene)
  vr::Vec3 paramDir;                  // (scene) dir passed to StartEnemy
  int32_t param1 = -1;                // (scene)
  int32_t param2 = -1;                // (scene)
  bool rangeTransformIsPlayer = true;  // (scene) the range target is the player's car
  vr::NodeRef rangeTransform;          // (scene) range target otherwise
  eState startupStateAfterInit = eState::ACTIVE;  // (scene)
  eShape shape = eShape::SINGLE_NODES;  // (scene)
  std::vector<vr::NodeRef> spawnPoints;  // (scene) the nodes, or the two corners of the grid
  int32_t rowCount = 2;                 // (scene)
  int32_t columnCount = 2;              // (scene)
  eMode mode = eMode::ONCE_ON_START;    // (scene)
  float range = 100;                    // (scene)
  float rate = 1;                       // (scene) seconds between bursts in the endless modes
  int32_t amountPerBurst = -1;          // (scene) -1: no limit
  int32_t targetCount = -1;             // (scene) in total; -1: no limit
  int32_t maxInstances = -1;            // (scene) alive at once; -1: no limit
  eRandom randomness = eRandom::NO_RANDOMNESS;  // (scene)
  int32_t randomRange = 0;              // (scene) a point spawns when a draw in [0, randomRange) is 0
  int32_t requiresLevel = 0;            // (scene) works from this profile level on
  eState currentState = eState::INIT_FRAME_DELAY;
  int32_t spawnRegionGUID = -1;
  static inline int32_t spawnRegionGlobalUniqueIDGenerator = -1;
  int32_t activeCount = 0;              // alive now
  int32_t spawnedCount = 0;             // spawned in total
  float elapsedTime = 0;                // burst timer
  int32_t frameDelayCounter = 3;        // (scene) frames to wait before initialising

  static void declare(vr::TypeBuilder<clSpawnRegion>& t);

  // One burst over the shape, within the limits; stops at the first request the dispenser
  // cannot serve.
  void ExecuteShapeBurst();
  // From an owned actor's Kill.
  void NotifyEnemyKilled(int32_t enemyID);
  // Race end (the pool's Finish): drops the pool and dispenser references.
  void Finish();

  // The cell (row r, column k) of the grid between corners a and b: always from a towards
  // +x and -z.
  static vr::Vec3 mRectPoint(vr::Vec3 a, vr::Vec3 b, int32_t r, int32_t k, int32_t rows, int32_t columns);

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  vr::Ref<clEnemyFactory> pFactory;
  vr::Ref<clEnemyDispenser> pDispenser;
  vr::Ref<clJumper> pJumper;
  void mInitialise();
  // Range target within range.
  bool mInRange() const;
  // One spawn at a world point; false when the dispenser had no free instance.
  bool mSpawnAt(vr::Vec3 aPoint);
  // Whether a limit ends the burst before the next point (visited so far in this burst).
  bool mLimitReached(int32_t aVisited) const;
  void mStop(const char* aMessage);
};

namespace vr {
template <>
struct EnumNames<clSpawnRegion::eState> {
  static constexpr std::pair<const char*, int> names[] = {{"INIT_FRAME_DELAY", 0}, {"STOPPED", 1}, {"ACTIVE", 2}};
};
template <>
struct EnumNames<clSpawnRegion::eShape> {
  static constexpr std::pair<const char*, int> names[] = {{"SINGLE_NODES", 0}, {"RECT", 1}};
};
template <>
struct EnumNames<clSpawnRegion::eMode> {
  static constexpr std::pair<const char*, int> names[] = {
      {"ONCE_ON_START", 0}, {"ONCE_IN_RANGE", 1}, {"ENDLESS_ON_START", 2}, {"ENDLESS_IN_RANGE", 3}};
};
template <>
struct EnumNames<clSpawnRegion::eRandom> {
  static constexpr std::pair<const char*, int> names[] = {{"NO_RANDOMNESS", 0}, {"PROBABILITY", 1}};
};
}  // namespace vr
