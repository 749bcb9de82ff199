// The shipped race engine and its level table: every level builds on its stage without a
// fallback, starts where the stage's cursor starts, finishes at (or, generated, just before) the
// filmed finish line, keeps its coins and bots on the road and within the pools.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "director_fixture.h"
#include "platform/base/random.h"
#include "platform/scene/layers.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/spawn_region.h"
#include "race/hostile/enemy_g.h"
#include "race/stage/video_actor.h"

class ShippedLevelsTest : public DirectorTest {
 protected:
  std::string contentDir() const override { return VR_CONTENT_DIR; }
  // The layer table is shared state: it is loaded before the base set-up and reset after the base
  // tear-down, so both run with it in place.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(vr::Layers::loadFile(std::string(VR_CONTENT_DIR) + "/Project/Layers.json", error)) << error;
    DirectorTest::SetUp();
  }
  void TearDown() override {
    DirectorTest::TearDown();
    vr::Layers::reset();
  }

  // Clones the race engine, lets `prepare` adjust it before its first frame and runs that frame.
  clEngine* startEngine(const std::function<void(clEngine&)>& prepare = {}) {
    vr::LogCapture log;
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Game/Engine"), nullptr);
    if (!n) {
      ADD_FAILURE() << ::testing::PrintToString(log.lines());
      return nullptr;
    }
    shell_links::assignWithoutScript(clGameRefs::pEngine, n);
    clEngine* e = n->getComponent<clEngine>();
    if (!e) return nullptr;
    e->mCompleteHolder(clGameRefs::pEngine);
    maestro = e->maestro.get();
    if (prepare) prepare(*e);
    frames(2);
    return e;
  }
  void stopEngine(clEngine* e) {
    world().destroy(&e->node());
    clGameRefs::pEngine.mClear();
    frames(1);
    maestro = nullptr;
  }
};

namespace {
// The road's x limits and the z of the filmed finish, read from the marker nodes of a stage.
struct StageBounds {
  float minX, maxX, finishZ;
};
StageBounds boundsOf(const clVideoStage& s) {
  return {s.gp.playerMin->position().x, s.gp.playerMax->position().x, s.gp.finishLine->position().z};
}
}  // namespace

TEST_F(ShippedLevelsTest, TableOffersEveryStageBothHandMadeFormsAndGeneratedLengths) {
  clEngine* e = startEngine();
  ASSERT_TRUE(e) << "Game/Engine does not load";
  const clLevelDataContainer* t = clLevelDataContainer::GetInstance();
  ASSERT_TRUE(t);
  EXPECT_GE(t->levelDefinitions.size(), 12u);
  EXPECT_FALSE(t->hardcodedHubs.empty());
  std::set<int32_t> stages, lengths;
  std::set<bool> forms;
  for (const stLevelDef& d : t->levelDefinitions) {
    EXPECT_NE(d.levelType, eLevelType::ON_THE_FLY) << "a car without a weapon cannot finish it";
    if (d.levelType == eLevelType::GENERATED) lengths.insert(d.levelLength);
    if (d.levelType != eLevelType::HARDCODED) continue;
    forms.insert(d.noStartAndEndInsert);
    ASSERT_LT(static_cast<size_t>(d.hardcodedLevelIndex), maestro->prefHardcodedLevels.size());
    vr::SceneNode* piece = vr::instantiate(maestro->prefHardcodedLevels[static_cast<size_t>(d.hardcodedLevelIndex)], nullptr);
    ASSERT_TRUE(piece);
    stages.insert(piece->getComponent<clPlatformBase>()->stageIndex);
    world().destroy(piece);
  }
  EXPECT_EQ(stages, (std::set<int32_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(forms.size(), 2u);
  // Generated levels share one pool of links and hubs, so two lengths differ by whole pieces;
  // only a link's length apart can both still end on the filmed finish.
  EXPECT_GE(lengths.size(), 2u);
  stopEngine(e);
}

TEST_F(ShippedLevelsTest, EveryLevelBuildsOnItsStageWithinTheRoadAndThePools) {
  const size_t count = [&] {
    clEngine* e = startEngine();
    const size_t n = clLevelDataContainer::GetInstance()->levelDefinitions.size();
    stopEngine(e);
    return n;
  }();
  ASSERT_GT(count, 0u);
  for (size_t i = 0; i < count; ++i) {
    SCOPED_TRACE("level definition " + std::to_string(i));
    vr::LogCapture log;
    clEngine* e = startEngine([&](clEngine& eng) { eng.maestro->DEBUG_TargetLevel = static_cast<int32_t>(i); });
    ASSERT_TRUE(e && maestro);
    ASSERT_EQ(maestro->currentLevel, static_cast<int32_t>(i));
    EXPECT_FALSE(maestro->mUsedFallback()) << ::testing::PrintToString(log.lines());
    ASSERT_TRUE(maestro->videoStage.get());
    const StageBounds road = boundsOf(*maestro->videoStage);
    expectChained(track());
    ASSERT_TRUE(maestro->playerStartPos.get() && maestro->playerExitPos.get());
    EXPECT_TRUE(nearPos(maestro->playerStartPos->position(), {0, 0, 0})) << "the cursor starts at z 0";
    const float finishZ = maestro->playerExitPos->position().z;
    // Hand-made levels are built to it; generated ones move their end piece up to it.
    EXPECT_NEAR(finishZ, road.finishZ, 0.01f) << "the finish mark is not on the filmed finish";

    int coins = 0, bots = 0;
    for (clPlatformBase* p : track()) {
      for (const vr::NodeRef& s : p->enemySpawnNodes) {
        ++bots;
        // The markers bound a car's centre: a bot on one has its whole body on the road.
        EXPECT_GE(s->position().x, road.minX);
        EXPECT_LE(s->position().x, road.maxX);
      }
      std::vector<clSpawnRegion*> regions;
      p->node().getComponentsInChildren(regions, true);
      for (clSpawnRegion* r : regions) {
        EXPECT_EQ(r->enemyType, clEnemyFactory::cENEMY_COIN);
        coins += r->rowCount * r->columnCount;
        for (const vr::NodeRef& c : r->spawnPoints) {
          // Within the car's reach: the markers bound its centre.
          EXPECT_GE(c->position().x, road.minX);
          EXPECT_LE(c->position().x, road.maxX);
          EXPECT_GE(c->position().z, 0.f);
          EXPECT_LE(c->position().z, finishZ);
        }
      }
    }
    if (maestro->levelMode == clMaestro::MODE_HARDCODED_LEVELS) {
      std::vector<clVideoActor*> actors;
      maestro->videoStage->node().getComponentsInChildren(actors, true);
      for (clVideoActor* a : actors) bots += a->spawnMode == clVideoActor::eSpawn::ENEMY ? 1 : 0;
    }
    const clEnemyFactory* pool = e->enemyFactory.get();
    ASSERT_TRUE(pool && pool->enemyTypeCacheCount.size() >= 2);
    EXPECT_LE(coins, pool->enemyTypeCacheCount[clEnemyFactory::cENEMY_COIN]);
    EXPECT_LE(bots, pool->enemyTypeCacheCount[clEnemyFactory::cENEMY_A]);
    EXPECT_GT(coins, 0);
    stopEngine(e);
  }
}

// Every generated level of the table ends on the filmed finish whatever is drawn: rigged hubs (the
// first player levels), drawn hubs (the table's later rounds) and several seeds. Its actors fit
// the pools, no template pool runs dry, and a bot at full speed can be caught before the finish.
TEST_F(ShippedLevelsTest, GeneratedLevelsEndOnTheFilmedFinishWithCatchableBots) {
  constexpr float cFinishTolerance = 0.05f;  // share of the stage an exit may stop short of it
  std::vector<int32_t> generatedDefs;
  int32_t count = 0;
  {
    clEngine* e = startEngine();
    const std::vector<stLevelDef>& defs = clLevelDataContainer::GetInstance()->levelDefinitions;
    count = static_cast<int32_t>(defs.size());
    for (int32_t i = 0; i < count; ++i)
      if (defs[static_cast<size_t>(i)].levelType == eLevelType::GENERATED) generatedDefs.push_back(i);
    stopEngine(e);
  }
  ASSERT_FALSE(generatedDefs.empty());
  for (int32_t def : generatedDefs)
    for (int32_t round = 0; round < 3; ++round)
      for (uint32_t seed : {1u, 2u, 3u, 7u, 11u, 12345u}) {
        const int32_t level = def + round * count;
        SCOPED_TRACE("player level " + std::to_string(level) + ", seed " + std::to_string(seed));
        vr::LogCapture log;
        clEngine* e = startEngine([&](clEngine& eng) {
          eng.maestro->bossLevels = false;  // the table's generated entry, also on a boss level
          setLevel(level);
          vr::Random::seed(seed);
        });
        ASSERT_TRUE(e && maestro);
        ASSERT_EQ(maestro->levelMode, clMaestro::MODE_DYNAMIC_LEVELS);
        EXPECT_FALSE(maestro->mUsedFallback());
        for (const std::string& line : log.lines()) {
          EXPECT_EQ(line.find("repeat check cycle"), std::string::npos) << line;
          EXPECT_EQ(line.find("not enough hub entries"), std::string::npos) << line;
        }
        const clVideoStage& stage = *maestro->videoStage;
        ASSERT_TRUE(stage.gp.finishLine.get() && !stage.ep.keyframes.empty());
        const float finishZ = stage.gp.finishLine->position().z;
        const float exitZ = maestro->playerExitPos->position().z;
        EXPECT_LE(exitZ, finishZ + 0.01f) << "the race ends before the car reaches the exit gate";
        EXPECT_GE(exitZ, finishZ * (1.f - cFinishTolerance)) << "the exit gate comes long before the filmed finish";

        const clEnemyFactory* pool = e->enemyFactory.get();
        ASSERT_TRUE(pool && pool->enemyTypeCacheCount.size() >= 2);
        std::vector<clEnemy_A*> pooledBots;
        pool->node().getComponentsInChildren(pooledBots, true);
        ASSERT_FALSE(pooledBots.empty());
        const clEnemy_A& bot = *pooledBots.front();
        float roadSpeed = stage.ep.keyframes.front().motionDelta.z;
        for (const stStageKeyframe& k : stage.ep.keyframes) roadSpeed = std::min(roadSpeed, k.motionDelta.z);
        const float carSpeed = stage.gp.playerMaxSpeed * roadSpeed;
        const float botSpeed = bot.unstagedMotionVector.z;
        ASSERT_GT(carSpeed, botSpeed) << "no bot could ever be caught";
        // A bot wakes at most its activation range ahead of the car, then drives off.
        const float driveUntilCaught = botSpeed * bot.unstagedActivationRange / (carSpeed - botSpeed);

        int coins = 0, bots = 0;
        for (clPlatformBase* p : track()) {
          for (const vr::NodeRef& s : p->enemySpawnNodes) {
            ++bots;
            EXPECT_LT(s->position().z + driveUntilCaught, finishZ) << p->node().name() << " places a bot too late";
          }
          std::vector<clSpawnRegion*> regions;
          p->node().getComponentsInChildren(regions, true);
          for (clSpawnRegion* r : regions) coins += r->rowCount * r->columnCount;
        }
        EXPECT_LE(coins, pool->enemyTypeCacheCount[clEnemyFactory::cENEMY_COIN]);
        EXPECT_LE(bots, pool->enemyTypeCacheCount[clEnemyFactory::cENEMY_A]);
        EXPECT_GT(bots, 0);
        stopEngine(e);
      }
}

TEST_F(ShippedLevelsTest, DevelopmentTableReachesTheOnTheFlyBuilder) {
  vr::SceneNode* dev = vr::instantiate(vr::NodeTemplate("Game/Levels/Development"), nullptr);
  ASSERT_TRUE(dev);
  // Copied by value, because the node that owns the table is destroyed on the next line.
  const std::vector<stLevelDef> devLevels = dev->getComponent<clLevelDataContainer>()->levelDefinitions;
  world().destroy(dev);
  frames(1);
  for (size_t i = 0; i < devLevels.size(); ++i) {
    SCOPED_TRACE("development level " + std::to_string(i));
    clEngine* e = startEngine([&](clEngine& eng) {
      // Replaces the engine's shipped table before its first frame, so the level is selected from
      // the development entries.
      eng.node().getComponent<clLevelDataContainer>()->levelDefinitions = devLevels;
      eng.maestro->DEBUG_TargetLevel = static_cast<int32_t>(i);
    });
    ASSERT_TRUE(e && maestro);
    EXPECT_FALSE(maestro->mUsedFallback());
    if (devLevels[i].levelType == eLevelType::ON_THE_FLY) {
      // The builder has to fill its piece cache completely before the race begins.
      EXPECT_EQ(maestro->onTheFlyPlatformCache.size(), static_cast<size_t>(maestro->onTheFlyCacheSize));
      EXPECT_TRUE(maestro->onTheFlyGenerator.get());
    } else if (devLevels[i].levelType == eLevelType::HARDCODED) {
      // The development lengths of generated levels probe the builder's edges (no pieces, more
      // links than templates), not the stage's length.
      EXPECT_LE(maestro->playerExitPos->position().z, boundsOf(*maestro->videoStage).finishZ);
    }
    stopEngine(e);
  }
}

// The first 30 player levels are 30 different races (stage, pieces, bots, obstacles and coins
// as placed once the challenge is applied), every stage comes within the first 12, the challenge
// rises, and every bot it speeds up can still be caught by a car at full speed.
TEST_F(ShippedLevelsTest, TheFirstThirtyLevelsAreDifferentRacesThatGetHarder) {
  std::set<std::string> races;
  std::set<std::string> stagesInFirst12;
  size_t stageCount = 0;
  int32_t linesBefore = 0, obstaclesBefore = 0;
  for (int32_t level = 0; level < 30; ++level) {
    SCOPED_TRACE("player level " + std::to_string(level));
    clEngine* e = startEngine([&](clEngine&) {
      setLevel(level);
      vr::Random::seed(5);
    });
    ASSERT_TRUE(e && maestro);
    frames(2);
    ASSERT_NE(maestro->currentState, clMaestro::STATE_INIT) << "the track's set-up has not run";
    const clVideoStage& stage = *maestro->videoStage;
    if (level < 12) stagesInFirst12.insert(stage.node().name());
    stageCount = maestro->prefStages.size();

    // Boss levels share the generated track's pieces; their jeep grows with the boss number.
    std::string race = stage.node().name() + "|boss" + std::to_string(clMaestro::mBossNumberForLevel(level));
    for (const std::string& name : trackNames()) race += "|" + name;
    char item[96];
    std::vector<std::string> bots;
    int32_t onLine = 0;
    float roadSpeed = stage.ep.keyframes.front().motionDelta.z;
    for (const stStageKeyframe& k : stage.ep.keyframes) roadSpeed = std::min(roadSpeed, k.motionDelta.z);
    const float carSpeed = roadSpeed * stage.gp.playerMaxSpeed;
    for (const vr::Ref<clEnemy_A>& r : maestro->botList) {
      const clEnemy_A* b = r.get();
      ASSERT_TRUE(b);
      const vr::Vec3 p = b->node().position();
      const float v = b->botProfile.motionVector.z;
      std::snprintf(item, sizeof item, "b%.0f:%.1f:%.2f:%d:%.2f", p.z, p.x, v, b->mLanes().changeLane,
                    b->mLanes().changeLaneRate);
      bots.push_back(item);
      if (std::fabs(p.x - maestro->playerStartPos->position().x) < 0.01f && !b->mLanes().changeLane) ++onLine;
      EXPECT_LT(v, carSpeed) << "a bot the car can never catch at z " << p.z;
    }
    std::sort(bots.begin(), bots.end());
    for (const std::string& b : bots) race += "|" + b;
    int32_t obstacles = 0;
    std::vector<clSpawnRegion*> coins;
    for (clPlatformBase* p : track()) p->node().getComponentsInChildren(coins, true);
    if (maestro->levelMode == clMaestro::MODE_HARDCODED_LEVELS) maestro->videoStage->node().getComponentsInChildren(coins, true);
    for (const clSpawnRegion* c : coins) {
      std::snprintf(item, sizeof item, "|c%.1f:%.1f", c->node().position().x, c->node().position().z);
      race += item;
    }
    for (const vr::Ref<clEnemyBase>& r : e->enemyFactory->enemyArray)
      if (const clEnemyBase* a = r.get(); a && !a->isAvailable && a->factoryType == clEnemyFactory::cENEMY_G) {
        std::snprintf(item, sizeof item, "|o%.1f:%.0f", a->node().position().x, a->node().position().z);
        race += item;
        ++obstacles;
        // Sturdy enough that the car's gun alone does not clear the line of a car that holds.
        const auto* o = dynamic_cast<const clEnemy_G*>(a);
        ASSERT_TRUE(o);
        EXPECT_GE(o->hp, maestro->challenge.obstacleHitPoints);
      }
    EXPECT_TRUE(races.insert(race).second) << "the same race as an earlier level: " << race;
    // A boss level races the jeep on the generated track, outside the table's rising challenge.
    if (clMaestro::mBossNumberForLevel(level) == 0) {
      EXPECT_GE(onLine, linesBefore) << "fewer bots on the car's line than the level before";
      EXPECT_GE(obstacles, obstaclesBefore);
      linesBefore = onLine;
      obstaclesBefore = obstacles;
      if (level == 0) EXPECT_EQ(obstacles + onLine, 0) << "the first level asks for nothing";
      if (level == 8) EXPECT_GT(obstacles * onLine, 0) << "level 9 has obstacles and bots on the line";
    }
    stopEngine(e);
  }
  // The maestro is gone with its engine: compare with the count taken while it lived.
  EXPECT_EQ(stagesInFirst12.size(), stageCount);
}
