/*
 * Runs a spawn region as a small state machine stepped by onUpdate: a frame countdown, one
 * initialisation in a live race, then bursts as the mode asks until it stops. A burst walks the
 * points and takes actors from the dispenser, which are looked up in the pool by index and stamped
 * with this region's GUID. That stamp ties a later kill notice back to the region, lowering
 * activeCount and making room under maxInstances. Finish cuts the links to pool and dispenser,
 * after which bursts spawn nothing.
 */
#include "race/actors/spawn_region.h"

#include <cmath>
#include <string>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "progress/profile_manager.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_dispenser.h"
#include "race/car/jumper.h"
#include "race/actors/race_links.h"
#include "core/game_refs.h"

// The lower bound of -1 on the three limits admits their "no limit" value. The state, GUID,
// counters and burst timer are not registered, as they belong to the running race.
void clSpawnRegion::declare(vr::TypeBuilder<clSpawnRegion>& t) {
  t.field<&clSpawnRegion::enemyType>("enemyType")
      .field<&clSpawnRegion::paramDir>("paramDir")
      .field<&clSpawnRegion::param1>("param1")
      .field<&clSpawnRegion::param2>("param2")
      .field<&clSpawnRegion::rangeTransformIsPlayer>("rangeTransformIsPlayer")
      .field<&clSpawnRegion::rangeTransform>("rangeTransform")
      .field<&clSpawnRegion::startupStateAfterInit>("startupStateAfterInit")
      .field<&clSpawnRegion::shape>("shape")
      .field<&clSpawnRegion::spawnPoints>("spawnPoints")
      .field<&clSpawnRegion::rowCount>("rowCount", 0, 256)
      .field<&clSpawnRegion::columnCount>("columnCount", 0, 256)
      .field<&clSpawnRegion::mode>("mode")
      .field<&clSpawnRegion::range>("range")
      .field<&clSpawnRegion::rate>("rate")
      .field<&clSpawnRegion::amountPerBurst>("amountPerBurst", -1, 10000)
      .field<&clSpawnRegion::targetCount>("targetCount", -1, 10000)
      .field<&clSpawnRegion::maxInstances>("maxInstances", -1, 10000)
      .field<&clSpawnRegion::randomness>("randomness")
      .field<&clSpawnRegion::randomRange>("randomRange")
      .field<&clSpawnRegion::requiresLevel>("requiresLevel")
      .field<&clSpawnRegion::frameDelayCounter>("frameDelayCounter");
}

// The bonus widens the scene's value in place: a range of 100 is tested as 200.
void clSpawnRegion::onStart() {
  range += cRANGE_BONUS;
  currentState = eState::INIT_FRAME_DELAY;
}

void clSpawnRegion::mStop(const char* aMessage) {
  vr::logLine(std::string(aMessage) + " [" + node().path() + "]");
  currentState = eState::STOPPED;
}

// Runs in the first live update after the countdown. A region above the profile's level stops
// before it takes a GUID or registers, so the pool's Finish does not reach it. Without a profile
// manager the level counts as 0.
void clSpawnRegion::mInitialise() {
  int32_t level = 0;
  if (clProfileManager* p = clGameRefs::pProfileManager.get()) level = p->mGetLevel();
  if (level < requiresLevel) {
    currentState = eState::STOPPED;
    return;
  }
  // Set before the checks below, so that a failing check can still override it with STOPPED.
  currentState = startupStateAfterInit;
  pFactory = actor_links::engineFactory();
  pDispenser = actor_links::engineDispenser();
  pJumper = actor_links::engineJumper();
  // The generator is shared by all regions and starts at -1, so the first GUID is 0 and -1 stays
  // free to mean "no region".
  spawnRegionGlobalUniqueIDGenerator += 1;
  spawnRegionGUID = spawnRegionGlobalUniqueIDGenerator;
  if (clEnemyFactory* f = pFactory.get()) f->RegisterSpawnRegion(this);

  const bool inRangeMode = mode == eMode::ONCE_IN_RANGE || mode == eMode::ENDLESS_IN_RANGE;
  // Replaces a target set in the scene. A missing car stops the region in any mode, even one that
  // does not look at range.
  if (rangeTransformIsPlayer) {
    clJumper* j = pJumper.get();
    rangeTransform = j ? &j->node() : nullptr;
    if (!rangeTransform) return mStop("ERROR: Unable to fetch player for SpawnRegion");
  } else if (inRangeMode && !rangeTransform) {
    return mStop("ERROR: range target is null on SpawnRegion, when mode is InRange.");
  }
  // These checks do not return, so a bad grid can log two messages; nothing after them sets the
  // state back from STOPPED.
  if (shape == eShape::RECT) {
    if (spawnPoints.size() != 2) mStop("ERROR: Two spawned points to form a rect expected for spawnRegion");
    if (rowCount < 1 || columnCount < 1) mStop("ERROR: invalid rect data for spawnRegion");
  } else if (spawnPoints.empty()) {
    mStop("ERROR: No spawned points defined for spawnRegion");
  }
  const bool endless = mode == eMode::ENDLESS_ON_START || mode == eMode::ENDLESS_IN_RANGE;
  if (endless && maxInstances <= 0)
    mStop("ERROR: When in an endless, the maximum instances param cannot be infinite(-1)! Disabling spawnRegion");
}

// Measures the full 3D distance, height included, with the limit itself in range. A missing target
// counts as out of range.
bool clSpawnRegion::mInRange() const {
  const vr::SceneNode* target = rangeTransform.get();
  return target && vr::Vec3::distance(node().position(), target->position()) <= range;
}

void clSpawnRegion::onUpdate() {
  switch (currentState) {
    case eState::INIT_FRAME_DELAY:
      // With a counter of 3, two updates return here and the third goes on. At 0 the region keeps
      // waiting until the race is live; the first burst can come one update after initialisation.
      if (frameDelayCounter >= 1) {
        --frameDelayCounter;
        if (frameDelayCounter > 0) return;
      }
      if (actor_links::gameIsLive()) mInitialise();
      return;
    case eState::STOPPED:
      return;
    case eState::ACTIVE:
      break;
  }
  if (!actor_links::gameIsLive()) return;
  // Also holds the burst timers, since they advance further down.
  if (const clJumper* j = pJumper.get(); j && j->willDie) return;
  switch (mode) {
    case eMode::ONCE_ON_START:
      ExecuteShapeBurst();
      // Stops even if the burst was cut short by a limit or an empty pool; the remaining points
      // are not retried.
      currentState = eState::STOPPED;
      break;
    case eMode::ONCE_IN_RANGE:
      if (mInRange()) {
        ExecuteShapeBurst();
        currentState = eState::STOPPED;
      }
      break;
    case eMode::ENDLESS_ON_START:
      elapsedTime += vr::Time::deltaTime();
      // The timer starts at 0, so the first burst comes after a full interval. Time beyond the
      // rate is discarded, not carried over.
      if (elapsedTime >= rate) {
        ExecuteShapeBurst();
        elapsedTime = 0;
      }
      break;
    case eMode::ENDLESS_IN_RANGE:
      elapsedTime += vr::Time::deltaTime();
      if (elapsedTime >= rate) {
        // The timer restarts even when the target is out of range. With a rate of 1, a target
        // arriving 0.2 s after a check waits about 0.8 s for the next.
        if (mInRange()) ExecuteShapeBurst();
        elapsedTime = 0;
      }
      break;
  }
}

// Compares points visited, actors alive and actors spawned in total. Only the alive count falls
// again on a kill; a limit of 0 blocks at once and a negative one is ignored.
bool clSpawnRegion::mLimitReached(int32_t aVisited) const {
  if (amountPerBurst >= 0 && aVisited >= amountPerBurst) return true;
  if (maxInstances >= 0 && activeCount >= maxInstances) return true;
  if (targetCount >= 0 && spawnedCount >= targetCount) return true;
  return false;
}

// Height comes from a alone. A single row or column divides by 1 instead of 0. For a = (0, 0, 0),
// b = (10, 0, -20), 3 rows and 2 columns, cell r = 1, k = 1 lies at (10, 0, -10).
vr::Vec3 clSpawnRegion::mRectPoint(vr::Vec3 a, vr::Vec3 b, int32_t r, int32_t k, int32_t rows, int32_t columns) {
  const float colDiv = columns - 1 > 0 ? float(columns - 1) : 1.f;
  const float rowDiv = rows - 1 > 0 ? float(rows - 1) : 1.f;
  return a + vr::Vec3(float(k) * std::fabs(a.x - b.x) / colDiv, 0, -float(r) * std::fabs(a.z - b.z) / rowDiv);
}

bool clSpawnRegion::mSpawnAt(vr::Vec3 aPoint) {
  clEnemyDispenser* d = pDispenser.get();
  clEnemyFactory* f = pFactory.get();
  if (!d || !f) return false;
  const int32_t idx = d->SpawnEnemy(enemyType);
  // An index of -1 yields null here, so a failed request ends the burst before any counter
  // changes.
  clEnemyBase* actor = f->mEnemyAt(idx);
  if (!actor) return false;
  actor->StartEnemy(aPoint, paramDir, param1, param2);
  // Ownership is written after StartEnemy, so nothing done there can overwrite it.
  actor->spawnRegionGUID = spawnRegionGUID;
  actor->spawnRegion = this;
  activeCount += 1;
  spawnedCount += 1;
  return true;
}

void clSpawnRegion::ExecuteShapeBurst() {
  int32_t visited = 0;
  if (shape == eShape::SINGLE_NODES) {
    for (const vr::NodeRef& p : spawnPoints) {
      if (mLimitReached(visited)) return;
      // Counted before the null and random tests, so skipped points use up amountPerBurst too.
      // With a limit of 3, a burst never gets past the third point.
      ++visited;
      const vr::SceneNode* n = p.get();
      if (!n) continue;
      if (randomness != eRandom::NO_RANDOMNESS && vr::Random::rangeInt(0, randomRange) != 0) continue;
      if (!mSpawnAt(n->position())) return;
    }
    return;
  }
  if (spawnPoints.size() != 2) return;
  const vr::SceneNode* a = spawnPoints[0].get();
  const vr::SceneNode* b = spawnPoints[1].get();
  if (!a || !b) return;
  const vr::Vec3 pa = a->position(), pb = b->position();
  for (int32_t r = 0; r < rowCount; ++r)
    for (int32_t k = 0; k < columnCount; ++k) {
      if (mLimitReached(visited)) return;
      ++visited;
      // The grid draws whatever randomness says, and a miss gets a second draw. With randomRange 4
      // and even odds, a cell is picked with chance 1 - (3/4)^2 = 7/16.
      const bool picked = vr::Random::rangeInt(0, randomRange) == 0 || vr::Random::rangeInt(0, randomRange) == 0;
      if (!picked) continue;
      if (!mSpawnAt(mRectPoint(pa, pb, r, k, rowCount, columnCount))) return;
    }
}

// The actor must still carry this region's GUID when it reports.
void clSpawnRegion::NotifyEnemyKilled(int32_t enemyID) {
  clEnemyFactory* f = pFactory.get();
  clEnemyBase* actor = f ? f->mEnemyAt(enemyID) : nullptr;
  if (!actor || actor->spawnRegionGUID != spawnRegionGUID) {
    vr::logLine("ERROR: Spawnregion was notified of enemy kill which belongs to someone else");
    return;
  }
  if (activeCount <= 0) {
    vr::logLine("ERROR: Active count went bellow zero for Spawn region when killing enemy id " + std::to_string(enemyID) +
                " [" + node().path() + "]");
    return;
  }
  activeCount -= 1;
  // Clearing the stamp makes a repeated notice for the same actor fail the ownership check, so it
  // cannot lower activeCount twice.
  actor->spawnRegionGUID = -1;
  actor->spawnRegion = {};
}

void clSpawnRegion::Finish() {
  pFactory = {};
  pDispenser = {};
}
