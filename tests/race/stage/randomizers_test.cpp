// The randomizers of track pieces and the background: level-stable choices, per-start modes,
// the background scatter, the material pick and the start piece's bricks.
#include <algorithm>
#include <fstream>

#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "race/stage/background_randomizer.h"
#include "race/stage/level_collider_randomizer.h"
#include "race/stage/random_material_assigner.h"
#include "race/stage/random_start_activation.h"
#include "race/stage/start_platform_exploder.h"
#include "tests/race/stage/stage_fixture.h"

namespace {

// Runs the piece and background randomizers in a headless world and checks which nodes, materials
// and bodies they leave changed. The helpers build a parent with numbered children, hand that list
// to a randomizer on a node of its own, and read the active flags back in list order. The
// level-based randomizer keeps its draw in statics shared by all its instances, so what one call
// shows can depend on the call before it. The fixture clears those statics and reseeds the
// generator before each test.
class RandomizersTest : public StageTest {
 protected:
  // `count` child nodes of a fresh node, as the list a randomizer works on.
  std::vector<vr::NodeRef> objects(int count) {
    vr::SceneNode* parent = world().createNode("Piece");
    std::vector<vr::NodeRef> out;
    for (int i = 0; i < count; ++i) out.push_back(world().createNode("Object" + std::to_string(i), parent));
    return out;
  }
  template <class R>
  R* make(int count) {
    // The tests set the mode on the returned component and then call mApply themselves, without
    // stepping a frame in between.
    auto* r = world().createNode("Randomizer")->addComponent<R>();
    r->objectsToActivate = objects(count);
    return r;
  }
  static std::vector<bool> shown(const std::vector<vr::NodeRef>& list) {
    std::vector<bool> out;
    for (const vr::NodeRef& n : list) out.push_back(n->activeSelf());
    return out;
  }
  static int countShown(const std::vector<vr::NodeRef>& list) {
    std::vector<bool> s = shown(list);
    return static_cast<int>(std::count(s.begin(), s.end(), true));
  }
};

using LevelMode = clLevelColliderRandomizer::eActivationMode;
using StartMode = clRandomStartActivation::eActivationMode;

TEST_F(RandomizersTest, LevelStableChoicesRepeatAtTheSameLevelAndChangeWithIt) {
  auto* a = make<clLevelColliderRandomizer>(12);
  auto* b = make<clLevelColliderRandomizer>(12);
  // The second call at level 5 reuses the draw kept in the statics, which is why two separate
  // pieces of equal length match.
  a->mApply(5);
  b->mApply(5);
  EXPECT_EQ(shown(a->objectsToActivate), shown(b->objectsToActivate));
  EXPECT_FALSE(a->enabled());
  // The next race at the same level draws nothing and shows the same objects.
  uint32_t before = vr::Random::state().s[0];
  // A draw would advance the generator, so an unchanged first state word stands for no draw.
  auto* replay = make<clLevelColliderRandomizer>(12);
  replay->mApply(5);
  EXPECT_EQ(vr::Random::state().s[0], before);
  EXPECT_EQ(shown(replay->objectsToActivate), shown(a->objectsToActivate));
  // This has to be a copy, because applying level 6 overwrites the shared array.
  std::array<bool, 50> level5 = clLevelColliderRandomizer::randomArray;
  make<clLevelColliderRandomizer>(12)->mApply(6);
  EXPECT_EQ(clLevelColliderRandomizer::currentLevel, 6);
  EXPECT_NE(clLevelColliderRandomizer::randomArray, level5);
}

TEST_F(RandomizersTest, LevelStableModesShowTheirShare) {
  struct Case {
    LevelMode mode;
    int shown;  // -1: any
  } cases[] = {{LevelMode::ALL, 8}, {LevelMode::JUST_ONE, 1}, {LevelMode::ALL_BUT_ONE, 7}, {LevelMode::ALL_RANDOM, -1}};
  // Each case gets its own level, 0 to 3, so it does not replay the draw remembered from the case
  // before.
  int level = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto* r = make<clLevelColliderRandomizer>(8);
    r->mode = c.mode;
    r->mApply(level++);
    // Read after mApply, since the draw for the new level sets it. It indexes the list directly,
    // so with eight objects it must lie in 0 to 7.
    const int picked = clLevelColliderRandomizer::randomPickedOutIndex;
    if (c.shown >= 0) {
      EXPECT_EQ(countShown(r->objectsToActivate), c.shown);
    }
    if (c.mode == LevelMode::JUST_ONE) {
      EXPECT_TRUE(r->objectsToActivate[picked]->activeSelf());
    }
    if (c.mode == LevelMode::ALL_BUT_ONE) {
      EXPECT_FALSE(r->objectsToActivate[picked]->activeSelf());
    }
    // The number shown is not fixed in this mode, so each object is checked against the remembered
    // flag of the same index.
    if (c.mode == LevelMode::ALL_RANDOM) {
      for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r->objectsToActivate[i]->activeSelf(), clLevelColliderRandomizer::randomArray[i]);
    }
  }
}

TEST_F(RandomizersTest, ObjectsBeyondTheLevelMemoryAreAlwaysHiddenAfterTheLoggedError) {
  vr::LogCapture log;
  // The shared array holds 50 flags, so of these 60 objects the ones at 50 to 59 have none to
  // follow.
  auto* r = make<clLevelColliderRandomizer>(60);
  r->mode = LevelMode::ALL_RANDOM;
  r->mApply(3);
  EXPECT_EQ(log.count("ERROR: objects to activate array is longer than the random array memory buffer. "
                      "Out of range objects will be disabled!"),
            1);
  for (int i = 50; i < 60; ++i) EXPECT_FALSE(r->objectsToActivate[i]->activeSelf()) << i;
  // Guards against the overflow hiding the whole list instead of just its tail.
  EXPECT_GT(countShown(r->objectsToActivate), 0);
}

TEST_F(RandomizersTest, PerStartModesStayWithinTheirBoundsOverManyStarts) {
  struct Case {
    StartMode mode;
    int least, most;
  } cases[] = {
      {StartMode::ALL, 6, 6},
      {StartMode::JUST_ONE, 1, 1},
      {StartMode::ALL_BUT_ONE, 5, 5},
      {StartMode::JUST_ONE_OR_NONE, 0, 1},
      {StartMode::ALL_RANDOM_MAX_CAP, 0, 3},
      {StartMode::ALL_RANDOM, 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Both start outside the possible 0 to 6, so the first start replaces them.
    int least = 99, most = -1;
    for (int start = 0; start < 1000; ++start) {
      // A fresh piece for each start keeps active flags from carrying over. The many repeats give
      // rare results, such as none or all six shown, the chance to turn up.
      auto* r = make<clRandomStartActivation>(6);
      r->mode = c.mode;
      r->mApply();
      int n = countShown(r->objectsToActivate);
      least = std::min(least, n);
      most = std::max(most, n);
      EXPECT_FALSE(r->enabled());
    }
    // Each bound is reached, not only respected.
    EXPECT_EQ(least, c.least);
    EXPECT_EQ(most, c.most);
  }
}

TEST_F(RandomizersTest, ARandomRotationTurnsOnlyAboutTheAxesWithARange) {
  auto* r = make<clRandomStartActivation>(20);
  r->mode = StartMode::ALL;
  r->randomizeRotation = true;
  r->mApply();
  float spread = 0;
  for (const vr::NodeRef& n : r->objectsToActivate) {
    // A turn about the vertical axis leaves the up vector where it is, while a tilt about x or z
    // would move it.
    vr::Vec3 up = n->localRotation() * vr::Vec3::up();
    EXPECT_NEAR(vr::Vec3::distance(up, vr::Vec3::up()), 0, 1e-4);
    spread = std::max(spread, n->localRotation().eulerDeg().y);
  }
  // At least one of the 20 objects must be turned well away from zero, or an unrotated list would
  // pass too.
  EXPECT_GT(spread, 90);
}

TEST_F(RandomizersTest, TheBackgroundScatterFillsThreeCellsInFourAtRandomHeights) {
  std::ofstream(dir_ / "Deco.json") << R"({ "name": "Deco" })";
  auto* bg = world().createNode("Background")->addComponent<clBackgroundRandomizer>();
  bg->prefabs = {vr::NodeTemplate("Deco")};
  EXPECT_EQ(clBackgroundRandomizer::instance.get(), bg);
  int total = 0;
  for (int run = 0; run < 40; ++run) total += bg->mScatter();
  // Positions run from -50 to 40 in x and -5 to 85 in z in steps of 10, which makes 100 cells and
  // 75 expected objects. With independent cells one run deviates by about 4.3, and the mean of 40
  // runs by about 0.7, so 3 is a wide margin.
  EXPECT_NEAR(total / 40.0, 75.0, 3.0);
  for (vr::SceneNode* c : bg->node().children()) {
    vr::Vec3 p = c->position();
    EXPECT_TRUE(p.x >= -50 && p.x <= 40 && p.z >= -5 && p.z <= 85 && p.y >= -125 && p.y <= 25) << p.x << " " << p.y << " " << p.z;
    // Shifting by 50 puts the columns at 0, 10, up to 90, so a remainder means an object off the
    // grid.
    EXPECT_EQ(std::fmod(p.x + 50, 10.f), 0.f);
  }
  // A template that does not load is logged once, not once per cell.
  vr::LogCapture log;
  auto* broken = world().createNode("Broken")->addComponent<clBackgroundRandomizer>();
  broken->prefabs = {vr::NodeTemplate("NoSuchDeco")};
  EXPECT_EQ(broken->mScatter(), 0);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(RandomizersTest, OneDrawnMaterialGoesToEveryListedRenderer) {
  auto red = std::make_shared<vr::Material>(), blue = std::make_shared<vr::Material>();
  int redRuns = 0;
  for (int run = 0; run < 40; ++run) {
    vr::SceneNode* n = world().createNode("Piece");
    auto* a = n->addComponent<clRandomMaterialAssigner>();
    a->materialsArray = {red, blue};
    std::vector<vr::MeshRenderer*> rs;
    for (int i = 0; i < 3; ++i) rs.push_back(world().createNode("Mesh", n)->addComponent<vr::MeshRenderer>());
    for (auto* r : rs) a->renderersArray.push_back(r);
    // The pick happens during the frame, so both lists must be filled before it.
    frames(1);
    EXPECT_FALSE(a->enabled());
    for (auto* r : rs) EXPECT_EQ(r->material, rs[0]->material);
    redRuns += rs[0]->material == red;
  }
  // An even pick gives about 20 red runs of 40. The wide limits only rule out a choice that is
  // stuck or heavily one-sided.
  EXPECT_GT(redRuns, 5);
  EXPECT_LT(redRuns, 35);
}

TEST_F(RandomizersTest, DetonatingFreesEveryBrick) {
  auto* e = world().createNode("StartPiece")->addComponent<clStartPlatformExploder>();
  for (int i = 0; i < 3; ++i) {
    auto* b = world().createNode("Brick", &e->node())->addComponent<vr::RigidBody>();
    b->isKinematic = true;
    e->bricks.push_back(b);
  }
  // An empty reference in the list must be passed over, and the bricks before it must still be
  // freed.
  e->bricks.push_back({});
  e->Detonate();
  for (const auto& b : e->bricks) {
    if (b) {
      EXPECT_FALSE(b->isKinematic);
    }
  }
}

}  // namespace
