// The road scroller on the game's own road templates: building the ring, the wrap that keeps
// it seamless, the side props and a disabled manager.
#include "race/stage/road_block.h"
#include "race/stage/road_manager.h"

#include "platform/physics/physics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/layers.h"
#include "tests/race/stage/stage_fixture.h"

namespace {

constexpr int32_t kFilmedRoad = 0, kVisibleRoad = 1;

class RoadManagerTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    useGameContent();
  }
  clRoadManager* makeRoad(bool disabled = false) {
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Game/Road/RoadManager"), nullptr);
    EXPECT_NE(n, nullptr);
    if (!n) return nullptr;
    auto* m = n->getComponent<clRoadManager>();
    m->disableSystem = disabled;
    return m;
  }
  static int shownProps(const clRoadBlock& b) {
    int shown = 0;
    for (const vr::NodeRef& p : b.sidePropsArray) shown += p && p->activeSelf();
    return shown;
  }
  // One block step of `dt` seconds at the current scroll speed.
  static void stepBlock(clRoadBlock& b, float dt) {
    vr::Time::state().deltaTime = dt;
    b.Process();
  }
};

TEST_F(RoadManagerTest, BuildsARingOfTwoBlocksOnceForEachRoadType) {
  clRoadManager* m = makeRoad();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(clRoadManager::GetInstance(), m);
  m->GenerateRoad(kVisibleRoad);
  ASSERT_EQ(m->roadBlocks.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    clRoadBlock* b = m->roadBlocks[i].get();
    EXPECT_EQ(b->id, i);
    EXPECT_EQ(b->node().name(), "Road " + std::to_string(i));
    EXPECT_EQ(b->node().parent(), &m->node());
    EXPECT_EQ(b->node().localPosition(), clRoadManager::GetRoadBlockPositionForIndex(i));
  }
  EXPECT_FLOAT_EQ(clRoadManager::roadBirthZ, 50);
  EXPECT_FLOAT_EQ(clRoadManager::roadDeathZ, -150);
  EXPECT_EQ(m->currentCacheTypeIndex, kVisibleRoad);

  std::vector<vr::Ref<clRoadBlock>> first = m->roadBlocks;
  m->GenerateRoad(kVisibleRoad);
  EXPECT_TRUE(m->roadBlocks == first);
  m->GenerateRoad(kFilmedRoad);
  frames(1);
  EXPECT_FALSE(first[0]);
  EXPECT_EQ(m->roadBlocks.size(), 2u);
  EXPECT_EQ(m->node().childCount(), 3u);  // the ground plane and two blocks

  vr::LogCapture log;
  m->GenerateRoad(7);
  EXPECT_EQ(log.count("ERROR: Invalid road type"), 1);
  EXPECT_EQ(m->currentCacheTypeIndex, kFilmedRoad);
}

TEST_F(RoadManagerTest, ABlockPastTheDeathLineWrapsToTheFrontKeepingTheOvershoot) {
  clRoadManager* m = makeRoad();
  m->GenerateRoad(kVisibleRoad);
  m->StartScrolling();
  clRoadBlock& b = *m->roadBlocks[1];
  struct Case {
    float z, dt, expected;
  } cases[] = {
      {-149, 1 / 30.f, 48},  // 50 + (-152 - (-150))
      {-100, 1 / 30.f, -103},
      {-147, 1 / 30.f, 50},  // exactly on the death line
      {3, 0, 3},             // ahead of the viewpoint: the block becomes the one ahead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    b.node().setLocalPosition({0, 0, c.z});
    stepBlock(b, c.dt);
    EXPECT_NEAR(b.node().localPosition().z, c.expected, 1e-3);
  }
  EXPECT_EQ(clRoadManager::spawningRoadBlockIndex, 1);
  EXPECT_EQ(clRoadManager::roadIndexAheadOfPlayer, 1);
  // A stopped block does not move.
  m->StopScrolling();
  b.node().setLocalPosition({0, 0, 20});
  stepBlock(b, 1 / 30.f);
  EXPECT_EQ(b.node().localPosition().z, 20);
}

TEST_F(RoadManagerTest, AWrappedBlockShowsOneSidePropOrNoneInNoPropsMode) {
  clRoadManager* m = makeRoad();
  m->GenerateRoad(kVisibleRoad);
  frames(1);  // the blocks' first frame chooses their props
  m->StartScrolling();
  clRoadBlock& b = *m->roadBlocks[0];
  EXPECT_EQ(shownProps(b), 1);
  for (bool noProps : {true, false}) {
    clRoadManager::noPropsMode = noProps;
    b.node().setLocalPosition({0, 0, -149});
    stepBlock(b, 1 / 30.f);
    EXPECT_EQ(shownProps(b), noProps ? 0 : 1);
  }
}

TEST_F(RoadManagerTest, TheGroundPlaneFollowsTheDirectorsKillHeightWhileTheRaceIsLive) {
  clMaestro* director = makeDirector();
  director->killAtY = -7;
  clRoadManager* m = makeRoad();
  m->GenerateRoad(kFilmedRoad);
  m->StartScrolling();
  vr::SceneNode* ground = m->groundPlaneTransform.get();
  ASSERT_NE(ground, nullptr);
  m->Process();
  EXPECT_EQ(ground->position().y, 0);  // not live: nothing moves
  clEngine::gameIsLive = true;
  float z0 = m->roadBlocks[1]->node().localPosition().z;
  frames(1);
  m->Process();
  EXPECT_EQ(ground->position(), vr::Vec3(0, -7, 0));
  EXPECT_LT(m->roadBlocks[1]->node().localPosition().z, z0);
}

// The filmed road is invisible, but the cars' short ground rays find its surface all along a
// stage, on the ground layer only.
TEST_F(RoadManagerTest, TheFilmedRoadGivesGroundRaysASurfaceAlongTheWholeStage) {
  clRoadManager* m = makeRoad();
  m->GenerateRoad(kFilmedRoad);
  frames(2);
  const uint32_t ground = vr::Layers::maskOf("Ground");
  for (float z : {-50.f, 0.f, 700.f, 1700.f, 3000.f})
    for (float x : {-3.f, 0.f, 3.f}) {
      SCOPED_TRACE(testing::Message() << x << ", " << z);
      EXPECT_TRUE(vr::Physics::raycast({x, 0.2f, z}, {0, -1, 0}, 0.55f, ground, vr::QueryTriggers::Ignore));
      EXPECT_FALSE(vr::Physics::raycast({x, 0.2f, z}, {0, -1, 0}, 0.55f, ~ground, vr::QueryTriggers::Ignore));
    }
  std::vector<vr::MeshRenderer*> drawn;
  m->node().getComponentsInChildren(drawn, true);
  EXPECT_TRUE(drawn.empty());  // nothing draws over the video
}

TEST_F(RoadManagerTest, ADisabledManagerNeverBuildsMovesOrLogs) {
  clEngine::gameIsLive = true;
  vr::LogCapture log;
  clRoadManager* m = makeRoad(true);
  // The template's manager was woken before the switch was set: wake a disabled one anew.
  vr::SceneNode* n = world().createNode("Road");
  n->setActive(false);
  auto* off = n->addComponent<clRoadManager>();
  off->roadPrefab = m->roadPrefab;
  off->disableSystem = true;
  n->setActive(true);
  EXPECT_FALSE(n->activeSelf());
  for (clRoadManager* r : {m, off}) {
    r->GenerateRoad(kVisibleRoad);
    r->GenerateRoad(99);
    r->StartScrolling();
    r->Process();
    EXPECT_TRUE(r->roadBlocks.empty());
    EXPECT_EQ(r->currentState, clRoadManager::eRoadState::IDLE);
  }
  frames(3);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
