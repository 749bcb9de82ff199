/*
 * Builds the race's actor pool and answers searches over it. Init clones each type into one
 * contiguous range of a single array, and an actor's id is its index there, so the per-type
 * searches scan only their own range. Process steps whatever is not in limbo, while Finish passes
 * the race end on to actors and spawn regions. Slots may be empty after a failed clone, so the
 * scans check for null.
 */
#include "race/actors/enemy_factory.h"

#include <string>

#include "platform/base/log.h"
#include "platform/math/quat.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "race/actors/enemy_base.h"
#include "race/actors/spawn_region.h"
#include "core/game_defs.h"

namespace {
// "Game/Enemies/BotCar" -> "BotCar": the name the clones are numbered after.
std::string templateName(const vr::NodeTemplate& t) {
  const std::string& p = t.path();
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}
}  // namespace

void clEnemyFactory::declare(vr::TypeBuilder<clEnemyFactory>& t) {
  t.field<&clEnemyFactory::enemyPrefabs>("enemyPrefabs")
      .field<&clEnemyFactory::enemyTypeCacheCount>("enemyTypeCacheCount", 0, 256);
}

// Types are spread along x and instances along z, so each slot has its own spot. Type 2, instance
// 3 sits two type spacings and three instance spacings from the default position.
vr::Vec3 clEnemyFactory::mParkingSpot(int32_t aType, int32_t aInstance) {
  return cDEFAULT_ENEMY_POSITION + vr::Vec3(cPARK_SPACING_TYPE * float(aType), 0, cPARK_SPACING_INSTANCE * float(aInstance));
}

void clEnemyFactory::Init() {
  spawnRegions.clear();
  int32_t total = 0;
  // Negative counts are treated as zero, here and in the loop below, so the total matches the
  // ranges laid out there.
  for (int32_t c : enemyTypeCacheCount) total += c > 0 ? c : 0;
  enemyArray.assign(size_t(total), vr::Ref<clEnemyBase>());
  enemyTypeStartingIndexes.assign(enemyTypeCacheCount.size(), 0);

  // Every type keeps its whole range even when its clones fail, so that no type's range
  // reaches into the next one's instances; types without a template keep an empty range.
  int32_t next = 0;
  // Counts 3, 0, 2 give start indexes 0, 3, 3 and five slots; the second clone of type 2 lands in
  // slot 3 + 1 = 4.
  for (size_t t = 0; t < enemyTypeCacheCount.size(); ++t) {
    const int32_t count = enemyTypeCacheCount[t] > 0 ? enemyTypeCacheCount[t] : 0;
    enemyTypeStartingIndexes[t] = next;
    if (t < enemyPrefabs.size()) {
      const vr::NodeTemplate& tpl = enemyPrefabs[t];
      const std::string name = templateName(tpl);
      for (int32_t c = 0; c < count; ++c) {
        vr::SceneNode* clone = tpl.empty() ? nullptr : vr::instantiate(tpl, &node());
        clEnemyBase* actor = clone ? clone->getComponent<clEnemyBase>() : nullptr;
        if (!actor) {
          vr::logLine("ERROR: Unable to create enemy Type with index: " + std::to_string(t));
          if (clone) node().world().destroy(clone);
          // One failure ends this type: its remaining slots stay null, and a clone lacking the
          // actor component is destroyed first so it doesn't linger under the pool.
          break;
        }
        const vr::Vec3 spot = mParkingSpot(int32_t(t), c);
        clone->setName(name + std::to_string(c));
        clone->setLocalPosition(spot);
        const int32_t slot = next + c;
        // Must equal the array index, since Kill reports this id and mEnemyAt looks actors up by
        // it.
        actor->id = slot;
        actor->currentState = clEnemyBase::STATE_LIMBO;
        actor->factoryType = int32_t(t);
        actor->defaultFactoryPosition = spot;
        enemyArray[size_t(slot)] = actor;
      }
    }
    // Advances by the requested count, not by the clones made, and also for a type with no
    // template entry.
    next += count;
  }
  ENEMY_COUNT = int32_t(enemyArray.size());
}

clEnemyBase* clEnemyFactory::mEnemyAt(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= int32_t(enemyArray.size())) return nullptr;
  return enemyArray[size_t(aIndex)].get();
}

void clEnemyFactory::Process() {
  for (size_t i = 0; i < enemyArray.size(); ++i) {
    clEnemyBase* e = enemyArray[i].get();
    if (e && e->currentState != clEnemyBase::STATE_LIMBO) e->Process();
  }
}

// Actors finish before regions; the base Finish drops each actor's region reference, and the
// pool's own region list is emptied last.
void clEnemyFactory::Finish() {
  for (size_t i = 0; i < enemyArray.size(); ++i)
    if (clEnemyBase* e = enemyArray[i].get()) e->Finish();
  for (size_t i = 0; i < spawnRegions.size(); ++i)
    if (clSpawnRegion* r = spawnRegions[i].get()) r->Finish();
  spawnRegions.clear();
}

void clEnemyFactory::onDestroy() {
  enemyArray.clear();
  spawnRegions.clear();
}

// Returns the lowest free slot of the type without reserving it: the slot stays free until the
// actor's Init clears isAvailable. An unknown type is always logged, an exhausted one only when
// warnOutOfCache is set; both give -1.
int32_t clEnemyFactory::GetEnemyOfTypeIndex(int32_t typeIndex, bool warnOutOfCache) {
  if (typeIndex < 0 || typeIndex >= int32_t(enemyTypeStartingIndexes.size()) ||
      typeIndex >= int32_t(enemyTypeCacheCount.size())) {
    // A development build would also break into the debugger here.
    vr::logLine("ERROR -> unable to get enemy type: " + std::to_string(typeIndex));
    return -1;
  }
  const int32_t start = enemyTypeStartingIndexes[size_t(typeIndex)];
  const int32_t end = start + enemyTypeCacheCount[size_t(typeIndex)];
  for (int32_t i = start; i < end; ++i) {
    clEnemyBase* e = mEnemyAt(i);
    if (e && e->factoryType == typeIndex && e->isAvailable) return i;
  }
  if (warnOutOfCache) vr::logLine("WARNING: Out of enemy cache for enemy index type " + std::to_string(typeIndex));
  return -1;
}

// Scans the whole array by factoryType instead of using the range, so an unknown type simply
// counts zero.
int32_t clEnemyFactory::mFreeCount(int32_t aType) const {
  int32_t n = 0;
  for (const auto& r : enemyArray)
    if (clEnemyBase* e = r.get(); e && e->factoryType == aType && e->isAvailable) ++n;
  return n;
}

// Incremented before it is returned, and Init does not reset it, so numbers keep rising when the
// pool is rebuilt.
int32_t clEnemyFactory::GetNewGUID() { return ++GUID_Generator; }

// Nearest actor level with or ahead of playerZ, measured along z only; -1 if there is none. With
// playerZ 100 and actors at 95, 130 and 110, the first is skipped as behind, 130 is taken with gap
// 30, then 110 replaces it with gap 10.
int32_t clEnemyFactory::GetEnemyWithNearestZ(float playerZ) {
  static constexpr int32_t cSearchedTypes[] = {cENEMY_B};
  int32_t best = -1;
  float bestGap = 0;
  for (int32_t type : cSearchedTypes) {
    if (type >= int32_t(enemyTypeStartingIndexes.size())) continue;
    const int32_t start = enemyTypeStartingIndexes[size_t(type)];
    const int32_t end = start + enemyTypeCacheCount[size_t(type)];
    for (int32_t i = start; i < end; ++i) {
      clEnemyBase* e = mEnemyAt(i);
      if (!e) continue;
      if (e->factoryType != type) break;
      if (e->currentState != 1) continue;
      const float gap = e->node().position().z - playerZ;
      if (gap < 0) continue;
      // best below zero marks that nothing is found yet, so the first candidate is taken whatever
      // its gap; on a tie the lower slot stays.
      if (best < 0 || gap < bestGap) {
        best = i;
        bestGap = gap;
      }
    }
  }
  return best;
}

// Casts a fan of rays evenly round the up axis, starting at initialForwardDir; 8 steps means one
// every 45 degrees. foundData is reset first, so a false return leaves its defaults.
bool clEnemyFactory::RayfindNearestEnemy(stRayFoundNearestEnemy& foundData, vr::Vec3 initialForwardDir,
                                         int32_t steps, vr::Vec3 startPos, float rayDist) {
  foundData = stRayFoundNearestEnemy{};
  if (steps < 1) steps = 1;
  // Walls are in the mask so that they block: a ray that meets a wall first finds nothing, even
  // with an actor behind it.
  const uint32_t mask = vr::Layers::maskOf(clGameDefs::cLAYERMASK_WALLS) | vr::Layers::maskOf(clGameDefs::cLAYERMASK_ENEMY);
  const int enemyLayer = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_ENEMY);
  float nearest = 99999;
  bool found = false;
  for (int32_t i = 0; i < steps; ++i) {
    const vr::Vec3 dir = vr::Quat::angleAxis(float(i) * 360.f / float(steps), vr::Vec3::up()) * initialForwardDir;
    vr::RaycastHit hit;
    if (!vr::Physics::raycast(startPos, dir, hit, rayDist, mask, vr::QueryTriggers::Ignore)) continue;
    vr::SceneNode* hitNode = hit.node.get();
    if (!hitNode || hitNode->layer() != enemyLayer) continue;
    // The collider may sit on a child node, so the actor is looked up on the rigid body's node, or
    // on the collider's parent when there is no body.
    vr::SceneNode* n = hit.rigidBody ? &hit.rigidBody->node() : (hitNode->parent() ? hitNode->parent() : hitNode);
    clEnemyBase* actor = n->getComponent<clEnemyBase>();
    if (!actor) continue;
    // Compares distances to the actor's node, not to the hit point, so several rays hitting one
    // actor tie and the earliest direction is kept.
    const float d = vr::Vec3::distance(n->position(), startPos);
    if (d < nearest) {
      nearest = d;
      foundData.enemyID = actor->id;
      foundData.foundDirection = dir;
      found = true;
    }
  }
  return found;
}

void clEnemyFactory::RegisterSpawnRegion(clSpawnRegion* aRegion) {
  if (aRegion) spawnRegions.emplace_back(aRegion);
}
