#pragma once
// The actor pool: creates every actor instance once per race (Init, from the race engine's
// first frame), parks them far behind the start and hands them out by type; laid out type by
// type, the instances of type t at enemyTypeStartingIndexes[t] .. + enemyTypeCacheCount[t] - 1.
// Slots whose clone failed stay empty and are skipped everywhere. Lives on the race engine's
// node and dies with it.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

class clEnemyBase;
class clSpawnRegion;

class clEnemyFactory : public vr::Behaviour {
  VR_TYPE(clEnemyFactory, vr::Behaviour)

 public:
  // Actor types; the value is also the index of the type's template and cache count. Plain
  // (unscoped) so that it compares with the 32-bit factoryType of an actor.
  enum eEnemyTypes : int32_t {
    cENEMY_COIN = 0,
    cENEMY_A = 1,  // racing bot
    cENEMY_B = 2,
    cENEMY_C = 3,
    cENEMY_D = 4,
    cENEMY_E = 5,
    cENEMY_F = 6,
    cENEMY_G = 7,
    cENEMY_H = 8,
    cENEMY_S = 12,
  };

  struct stRayFoundNearestEnemy {
    int32_t enemyID = -1;
    vr::Vec3 foundDirection;
  };

  static constexpr vr::Vec3 cDEFAULT_ENEMY_POSITION{30, 0, -5000};
  static constexpr float cPARK_SPACING_TYPE = 15;     // x between the parked types
  static constexpr float cPARK_SPACING_INSTANCE = 4;  // z between the parked instances

  std::vector<vr::NodeTemplate> enemyPrefabs;   // (scene) one template per type; null: none
  std::vector<int32_t> enemyTypeCacheCount;     // (scene) instances per type
  std::vector<vr::Ref<clEnemyBase>> enemyArray;  // every slot; empty where a clone failed
  std::vector<vr::Ref<clSpawnRegion>> spawnRegions;  // registered regions
  int32_t ENEMY_COUNT = 0;                      // number of slots
  std::vector<int32_t> enemyTypeStartingIndexes;  // first slot of each type
  int32_t GUID_Generator = 0;

  static void declare(vr::TypeBuilder<clEnemyFactory>& t);

  // Builds the pool (clones every instance under this node, parked in limbo) and an empty
  // list of spawn regions. Once per race, from the race engine's first frame.
  void Init();
  // Process() of every instance not in limbo, in pool order. Each race frame.
  void Process();
  // Finish() of every instance, then of every registered region; drops the list. Race end.
  void Finish();
  // The first free instance of the type, or -1 (logged for a type outside the pool; an
  // exhausted type is logged only with warnOutOfCache).
  int32_t GetEnemyOfTypeIndex(int32_t typeIndex, bool warnOutOfCache);
  // GUID_Generator + 1, stored.
  int32_t GetNewGUID();
  // The cENEMY_B instance in state 1 nearest ahead of (or level with) playerZ, or -1.
  int32_t GetEnemyWithNearestZ(float playerZ);
  // Casts `steps` rays about the world up axis from startPos against "PlayerWalls" and
  // "Enemy"; the nearest actor hit on "Enemy" fills foundData. Answers whether one was hit.
  bool RayfindNearestEnemy(stRayFoundNearestEnemy& foundData, vr::Vec3 initialForwardDir, int32_t steps,
                           vr::Vec3 startPos, float rayDist);
  void RegisterSpawnRegion(clSpawnRegion* aRegion);

  // The instance in a slot, or null (outside the pool, an empty slot, a destroyed instance).
  clEnemyBase* mEnemyAt(int32_t aIndex) const;
  // Number of instances of a type that are free now (tests, the debug console).
  int32_t mFreeCount(int32_t aType) const;
  // Parking spot (local to this node) of instance c of type t.
  static vr::Vec3 mParkingSpot(int32_t aType, int32_t aInstance);

 protected:
  void onDestroy() override;
};

namespace vr {
template <>
struct EnumNames<clEnemyFactory::eEnemyTypes> {
  static constexpr std::pair<const char*, int> names[] = {
      {"cENEMY_COIN", 0}, {"cENEMY_A", 1}, {"cENEMY_B", 2}, {"cENEMY_C", 3}, {"cENEMY_D", 4},
      {"cENEMY_E", 5},    {"cENEMY_F", 6}, {"cENEMY_G", 7}, {"cENEMY_H", 8}, {"cENEMY_S", 12}};
};
}  // namespace vr
