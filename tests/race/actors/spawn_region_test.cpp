// Spawn regions: the start-up delay and the live race, the profile level, the configuration
// checks, the once and endless modes with their range, the rectangle grid, the limits per
// burst, in total and alive, and the kills reported back.
#include <functional>

#include "progress/profile_manager.h"
#include "tests/race/actors/actors_fixture.h"

namespace actors_test {
namespace {

using eMode = clSpawnRegion::eMode;
using eShape = clSpawnRegion::eShape;
using eState = clSpawnRegion::eState;

// Runs spawn regions frame by frame over a pool of twelve probe actors and checks what they hand
// out. A region waits out its frame delay and the live race, checks its level and configuration,
// then bursts at its points or grid cells; it ends STOPPED, or stays ACTIVE while it still has
// bursts to make. Tests change a region's fields between region() and the first frames() call,
// because set-up happens during those frames. Cases in one test share the pool, so loops that need
// every slot free kill the actors in use before the next case.
class SpawnRegionTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    buildProbePool({12});
    // The generator is static and outlives a test. Starting from -1 gives the first region to
    // initialise the GUID 0.
    clSpawnRegion::spawnRegionGlobalUniqueIDGenerator = -1;
    clEngine::gameIsLive = true;
    // With the car at the origin, a region's z is also its distance from the car.
    setCar({0, 0, 0});
  }
  // A region at `at` over probes (type 0) with `points` spawn nodes at the given offsets.
  clSpawnRegion* region(vr::Vec3 at, std::vector<vr::Vec3> points, eMode mode = eMode::ONCE_ON_START) {
    vr::SceneNode* n = world().createNode("Region", race);
    n->setPosition(at);
    auto* r = n->addComponent<clSpawnRegion>();
    r->enemyType = clEnemyFactory::cENEMY_COIN;
    r->mode = mode;
    for (size_t i = 0; i < points.size(); ++i) {
      vr::SceneNode* p = world().createNode("Point" + std::to_string(i), n);
      p->setPosition(points[i]);
      r->spawnPoints.emplace_back(p);
    }
    return r;
  }
  // Counts slots in use across the whole pool, whichever region or dispenser call took them; empty
  // slots are skipped.
  int32_t alive() const {
    int32_t n = 0;
    for (const auto& e : factory->enemyArray) n += e && !e->isAvailable;
    return n;
  }
  // Lists start positions in pool order. Hand-outs take the lowest free slot, so with a free pool
  // this is also the order of the burst, which lets the grid test compare cell by cell.
  std::vector<vr::Vec3> startPositions() {
    std::vector<vr::Vec3> out;
    for (int32_t i = 0; i < factory->ENEMY_COUNT; ++i)
      if (auto* p = actorAt<clProbeActor>(i); p && p->starts) out.push_back(p->startPos);
    return out;
  }
};

TEST_F(SpawnRegionTest, WaitsThreeFramesAndTheLiveRaceThenBurstsOnce) {
  clEngine::gameIsLive = false;
  clSpawnRegion* r = region({0, 0, 20}, {{0, 0, 20}, {1, 0, 20}});
  frames(1);  // created: starts next frame
  EXPECT_EQ(r->range, 200);  // raised by 100 before its first frame
  EXPECT_EQ(r->currentState, eState::INIT_FRAME_DELAY);
  frames(5);
  EXPECT_EQ(r->currentState, eState::INIT_FRAME_DELAY);  // the delay is over, the race is not live
  EXPECT_EQ(alive(), 0);
  clEngine::gameIsLive = true;
  // The first live frame only initialises and registers the region; the burst comes one frame
  // later.
  frames(1);
  EXPECT_EQ(r->currentState, eState::ACTIVE);
  EXPECT_EQ(r->spawnRegionGUID, 0);
  ASSERT_EQ(factory->spawnRegions.size(), 1u);
  EXPECT_EQ(factory->spawnRegions[0].get(), r);
  frames(1);
  EXPECT_EQ(alive(), 2);
  EXPECT_EQ(r->currentState, eState::STOPPED);
  EXPECT_EQ(r->spawnedCount, 2);
  EXPECT_EQ(r->activeCount, 2);
  EXPECT_EQ(actorAt<clProbeActor>(0)->spawnRegion.get(), r);
  EXPECT_EQ(actorAt<clProbeActor>(0)->spawnRegionGUID, r->spawnRegionGUID);
  // Many more frames pass to show that the once mode does not burst again.
  frames(30);
  EXPECT_EQ(alive(), 2);
}

TEST_F(SpawnRegionTest, FrameDelayCountsDownFromItsSetting) {
  clSpawnRegion* r = region({0, 0, 20}, {{0, 0, 20}});
  r->frameDelayCounter = 5;
  int framesToInit = 0;
  // The cap of 20 keeps a region that never leaves the delay from hanging the test; the count
  // would then fail against 5.
  while (r->currentState == eState::INIT_FRAME_DELAY && framesToInit < 20) {
    frames(1);
    ++framesToInit;
  }
  EXPECT_EQ(framesToInit, 5);
}

TEST_F(SpawnRegionTest, RegionWorksOnlyFromItsProfileLevel) {
  vr::SceneNode* pm = world().createNode("ProfileManager");
  pm->setActive(false);  // the record only: no file is read or written
  auto* profile = pm->addComponent<clProfileManager>();
  clGameRefs::pProfileManager = profile;
  // Level 2 is one short of the required 3, while level 3 meets it exactly. Both regions end
  // STOPPED, one refused and one finished with its burst, so only spawnedCount tells them apart.
  for (int32_t level : {2, 3}) {
    SCOPED_TRACE(level);
    profile->mSetLevel(level);
    clSpawnRegion* r = region({0, 0, 20}, {{0, 0, 20}});
    r->requiresLevel = 3;
    frames(8);
    EXPECT_EQ(r->spawnedCount, level >= 3 ? 1 : 0);
    EXPECT_EQ(r->currentState, eState::STOPPED);
  }
}

TEST_F(SpawnRegionTest, BadConfigurationStopsTheRegionWithItsMessage) {
  struct Case {
    const char* message;
    std::function<void(clSpawnRegion&)> setUp;
  };
  const Case cases[] = {
      {"ERROR: Unable to fetch player for SpawnRegion", [&](clSpawnRegion&) { raceEngine->jumper = {}; }},
      {"ERROR: range target is null on SpawnRegion, when mode is InRange.",
       [](clSpawnRegion& r) {
         r.rangeTransformIsPlayer = false;
         r.mode = eMode::ONCE_IN_RANGE;
       }},
      {"ERROR: Two spawned points to form a rect expected for spawnRegion",
       [](clSpawnRegion& r) {
         r.shape = eShape::RECT;
         r.spawnPoints.resize(1);
       }},
      {"ERROR: invalid rect data for spawnRegion",
       [](clSpawnRegion& r) {
         r.shape = eShape::RECT;
         r.rowCount = 0;
       }},
      {"ERROR: No spawned points defined for spawnRegion", [](clSpawnRegion& r) { r.spawnPoints.clear(); }},
      {"ERROR: When in an endless, the maximum instances param cannot be infinite(-1)! Disabling spawnRegion",
       [](clSpawnRegion& r) {
         // maxInstances keeps its default here, which is the unlimited value the message complains
         // about.
         r.mode = eMode::ENDLESS_ON_START;
         r.rate = 0.1f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    log.clear();
    // The first case clears the car on the shared engine, so it is put back for each case;
    // otherwise the later ones would stop on the missing player instead of their own fault.
    raceEngine->jumper = jumper;
    clSpawnRegion* r = region({0, 0, 20}, {{0, 0, 20}, {2, 0, 18}});
    c.setUp(*r);
    // A long run shows that the message is logged once, not on each frame.
    frames(120);
    EXPECT_EQ(r->currentState, eState::STOPPED);
    EXPECT_EQ(r->spawnedCount, 0);
    EXPECT_EQ(alive(), 0);
    EXPECT_EQ(log.count(c.message), 1);
    world().destroy(&r->node());
  }
}

TEST_F(SpawnRegionTest, OnceInRangeFiresWithinRangePlusOneHundred) {
  struct Case {
    float distance;
    bool fires;
  };
  // A range of 60 plus the bonus of 100 reaches 160, edge included: 160 fires and 160.5 waits as
  // ACTIVE. Moving the car to z 10 cuts that gap to 150.5, and the next frame fires.
  const Case cases[] = {{150, true}, {160, true}, {160.5f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    clSpawnRegion* r = region({0, 0, c.distance}, {{0, 0, c.distance}}, eMode::ONCE_IN_RANGE);
    r->range = 60;
    frames(10);
    EXPECT_EQ(r->spawnedCount, c.fires ? 1 : 0);
    EXPECT_EQ(r->currentState, c.fires ? eState::STOPPED : eState::ACTIVE);
    if (!c.fires) {
      setCar({0, 0, 10});  // the car comes closer
      frames(1);
      EXPECT_EQ(r->spawnedCount, 1);
      setCar({0, 0, 0});
    }
    world().destroy(&r->node());
    for (const auto& e : factory->enemyArray)
      if (!e->isAvailable) e->Kill();
    frames(1);
  }
}

TEST_F(SpawnRegionTest, EndlessInRangeKeepsItsRhythmOutOfRange) {
  clSpawnRegion* r = region({0, 0, 400}, {{0, 0, 400}}, eMode::ENDLESS_IN_RANGE);
  r->range = 50;  // 150 with the bonus
  r->rate = 0.5f;
  r->maxInstances = 10;
  // The car is 400 away against a reach of 150, and 70 frames cover more than one beat of 0.5.
  // Beats therefore pass without a burst, and the timer restarts at each.
  frames(70);
  EXPECT_EQ(r->spawnedCount, 0);
  EXPECT_LT(r->elapsedTime, 0.5f);  // reset at each beat even without a burst
  setCar({0, 0, 300});
  // The car is now 100 away. These 31 frames hold a single beat, so exactly one actor appears,
  // with no catching up for the beats missed out of range.
  frames(31);
  EXPECT_EQ(r->spawnedCount, 1);
}

TEST_F(SpawnRegionTest, RectGridRunsFromTheFirstCornerTowardsPlusXAndMinusZ) {
  struct Case {
    vr::Vec3 a, b;
    int32_t rows, columns;
    std::vector<vr::Vec3> cells;
  };
  // The step is the distance between the corners divided by the count less one. In the first case
  // that is 4 / 2 = 2 along x and 6 / 2 = 3 along z, with columns running fastest. The second case
  // shows that the height comes from the first corner.
  const Case cases[] = {
      {{0, 0, 10}, {4, 0, 4}, 3, 3,
       {{0, 0, 10}, {2, 0, 10}, {4, 0, 10}, {0, 0, 7}, {2, 0, 7}, {4, 0, 7}, {0, 0, 4}, {2, 0, 4}, {4, 0, 4}}},
      // Corners given the other way round: still from the first towards +x and -z.
      {{4, 1, 4}, {0, 0, 10}, 2, 2, {{4, 1, 4}, {8, 1, 4}, {4, 1, -2}, {8, 1, -2}}},
      // One row and one column divide by one.
      {{1, 0, 5}, {3, 0, 9}, 1, 2, {{1, 0, 5}, {3, 0, 5}}},
      {{1, 0, 5}, {3, 0, 9}, 2, 1, {{1, 0, 5}, {1, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns);
    clSpawnRegion* r = region({0, 0, 0}, {c.a, c.b});
    r->shape = eShape::RECT;
    r->rowCount = c.rows;
    r->columnCount = c.columns;
    frames(6);
    const std::vector<vr::Vec3> got = startPositions();
    // Stops the test on a wrong count, since the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.cells.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.cells[i].x, 1e-4f) << i;
      EXPECT_NEAR(got[i].y, c.cells[i].y, 1e-4f) << i;
      EXPECT_NEAR(got[i].z, c.cells[i].z, 1e-4f) << i;
    }
    world().destroy(&r->node());
    for (const auto& e : factory->enemyArray) {
      // Without this reset, startPositions would still list actors from an earlier, larger case:
      // nine cells are followed by four.
      static_cast<clProbeActor*>(e.get())->starts = 0;
      if (!e->isAvailable) e->Kill();
    }
    frames(1);
  }
}

TEST_F(SpawnRegionTest, LimitsPerBurstAliveAndInTotal) {
  clSpawnRegion* r = region({0, 0, 20}, {{-2, 0, 20}, {-1, 0, 20}, {0, 0, 20}, {1, 0, 20}, {2, 0, 20}},
                            eMode::ENDLESS_ON_START);
  r->rate = 0.5f;
  r->amountPerBurst = 2;
  r->maxInstances = 3;
  r->targetCount = 5;
  frames(5);  // initialised
  struct Beat {
    int killBefore;  // actors killed before this beat
    int32_t spawned, active;
  };
  // Each beat may add 2, bounded by 3 alive and 5 in total. The first adds 2, the second has room
  // for 1, the third for none. One kill makes room for the fourth actor; two more kills leave 1
  // alive, but the total allows only the fifth. In the last row only two actors are left to kill,
  // so the third pass finds nothing and nothing new spawns.
  const Beat beats[] = {{0, 2, 2}, {0, 3, 3}, {0, 3, 3}, {1, 4, 3}, {2, 5, 2}, {3, 5, 0}};
  for (size_t i = 0; i < std::size(beats); ++i) {
    SCOPED_TRACE(i);
    for (int k = 0; k < beats[i].killBefore; ++k)
      for (const auto& e : factory->enemyArray)
        if (!e->isAvailable) {
          e->Kill();
          break;
        }
    frames(31);
    EXPECT_EQ(r->spawnedCount, beats[i].spawned);
    EXPECT_EQ(r->activeCount, beats[i].active);
    EXPECT_EQ(alive(), beats[i].active);
  }
}

TEST_F(SpawnRegionTest, PointsThatAlwaysWinTheDrawAllSpawn) {
  // Neither 0 nor 1 leaves anything to chance in the PROBABILITY mode, so the exact count of 3
  // holds on every run.
  for (int32_t randomRange : {0, 1}) {
    SCOPED_TRACE(randomRange);
    clSpawnRegion* r = region({0, 0, 20}, {{0, 0, 20}, {1, 0, 20}, {2, 0, 20}});
    r->randomness = clSpawnRegion::eRandom::PROBABILITY;
    r->randomRange = randomRange;
    frames(6);
    EXPECT_EQ(r->spawnedCount, 3);
    world().destroy(&r->node());
    for (const auto& e : factory->enemyArray)
      if (!e->isAvailable) e->Kill();
    frames(1);
  }
}

TEST_F(SpawnRegionTest, NoBurstOnceTheCarWillDie) {
  jumper->willDie = true;
  clSpawnRegion* r = region({0, 0, 20}, {{0, 0, 20}});
  frames(10);
  // The region still initialises, but its single burst is held back, so it stays ACTIVE instead of
  // going on to STOPPED.
  EXPECT_EQ(r->currentState, eState::ACTIVE);
  EXPECT_EQ(r->spawnedCount, 0);
}

TEST_F(SpawnRegionTest, FullPoolEndsTheBurst) {
  std::vector<vr::Vec3> points;
  for (int i = 0; i < 15; ++i) points.push_back({float(i), 0, 20});
  clSpawnRegion* r = region({0, 0, 20}, points);
  frames(6);
  // Fifteen points ask for actors and the pool has twelve. The counts cover only actors really
  // handed out, not the points tried.
  EXPECT_EQ(r->spawnedCount, 12);
  EXPECT_EQ(r->activeCount, 12);
}

TEST_F(SpawnRegionTest, KillsAreCountedBackOnlyForTheRegionsOwnActors) {
  clSpawnRegion* r = region({0, 0, 20}, {{0, 0, 20}, {1, 0, 20}});
  frames(6);
  ASSERT_EQ(r->activeCount, 2);
  clEnemyBase* own = factory->mEnemyAt(0);
  own->Kill();
  EXPECT_EQ(r->activeCount, 1);
  EXPECT_EQ(own->spawnRegionGUID, -1);
  EXPECT_FALSE(own->spawnRegion);

  // Someone else's actor.
  clEnemyBase* stranger = factory->mEnemyAt(dispenser->SpawnEnemy(0));
  // The dispenser reuses slot 0, so this actor has the same id as the region's former one. The id
  // alone therefore cannot prove ownership, and the region's count must stay as it is.
  r->NotifyEnemyKilled(stranger->id);
  EXPECT_EQ(log.count("ERROR: Spawnregion was notified of enemy kill which belongs to someone else"), 1);
  EXPECT_EQ(r->activeCount, 1);

  // A count that would go below zero.
  clEnemyBase* second = factory->mEnemyAt(1);
  // Forced to 0 while actor 1 still belongs to the region, so its kill would give -1. The region
  // logs this and stays at 0, unlike the dispenser, which keeps its negative count.
  r->activeCount = 0;
  second->Kill();
  EXPECT_EQ(log.count("ERROR: Active count went bellow zero for Spawn region when killing enemy id 1"), 1);
  EXPECT_EQ(r->activeCount, 0);
}

}  // namespace
}  // namespace actors_test
