// The shipped race engine and its level table: every level builds on its stage without a
// fallback, starts where the stage's cursor starts, finishes at (or, generated, before) the
// filmed finish line, keeps its coins and bots on the road and within the pools.
#include <algorithm>
#include <functional>
#include <set>

#include "director_fixture.h"
#include "platform/scene/layers.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/spawn_region.h"
#include "race/stage/video_actor.h"

class ShippedLevelsTest : public DirectorTest {
 protected:
  std::string contentDir() const override { return VR_CONTENT_DIR; }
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
  }
};

namespace {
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
  EXPECT_EQ(stages, (std::set<int32_t>{0, 1, 2}));
  EXPECT_EQ(forms.size(), 2u);
  EXPECT_GE(lengths.size(), 3u);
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
    if (maestro->levelMode == clMaestro::MODE_HARDCODED_LEVELS)
      EXPECT_NEAR(finishZ, road.finishZ, 0.01f);
    else
      EXPECT_LE(finishZ, road.finishZ);

    int coins = 0, bots = 0;
    for (clPlatformBase* p : track()) {
      for (const vr::NodeRef& s : p->enemySpawnNodes) {
        ++bots;
        EXPECT_GT(s->position().x, road.minX + 1.f);
        EXPECT_LT(s->position().x, road.maxX - 1.f);
      }
      std::vector<clSpawnRegion*> regions;
      p->node().getComponentsInChildren(regions, true);
      for (clSpawnRegion* r : regions) {
        EXPECT_EQ(r->enemyType, clEnemyFactory::cENEMY_COIN);
        coins += r->rowCount * r->columnCount;
        for (const vr::NodeRef& c : r->spawnPoints) {
          EXPECT_GT(c->position().x, road.minX + 0.5f);
          EXPECT_LT(c->position().x, road.maxX - 0.5f);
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

TEST_F(ShippedLevelsTest, DevelopmentTableReachesTheOnTheFlyBuilder) {
  vr::SceneNode* dev = vr::instantiate(vr::NodeTemplate("Game/Levels/Development"), nullptr);
  ASSERT_TRUE(dev);
  const std::vector<stLevelDef> devLevels = dev->getComponent<clLevelDataContainer>()->levelDefinitions;
  world().destroy(dev);
  frames(1);
  for (size_t i = 0; i < devLevels.size(); ++i) {
    SCOPED_TRACE("development level " + std::to_string(i));
    clEngine* e = startEngine([&](clEngine& eng) {
      eng.node().getComponent<clLevelDataContainer>()->levelDefinitions = devLevels;
      eng.maestro->DEBUG_TargetLevel = static_cast<int32_t>(i);
    });
    ASSERT_TRUE(e && maestro);
    EXPECT_FALSE(maestro->mUsedFallback());
    if (devLevels[i].levelType == eLevelType::ON_THE_FLY) {
      EXPECT_EQ(maestro->onTheFlyPlatformCache.size(), static_cast<size_t>(maestro->onTheFlyCacheSize));
      EXPECT_TRUE(maestro->onTheFlyGenerator.get());
    } else {
      EXPECT_LE(maestro->playerExitPos->position().z, boundsOf(*maestro->videoStage).finishZ);
    }
    stopEngine(e);
  }
}
