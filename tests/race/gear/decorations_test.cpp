// The track decorations: the retreating figure's states, the float's swings and its camera
// range, the node mover's legs (time per leg at the race's time scale, back and forth, wrap)
// and its refusal of too few pivots.
#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "race/gear/buoyancy.h"
#include "race/gear/evil_guy.h"
#include "race/gear/obstacle_interpolator.h"
#include "tests/race/gear/gear_fixture.h"

namespace gear_test {
namespace {

// ---- retreating figure ----

TEST_F(GearTest, EvilGuyIdlesOneSecondRetreatsTwoThenIsGone) {
  setFrameTime(0.25);
  vr::SceneNode* n = world().createNode("EvilGuy");
  auto* guy = n->addComponent<clEvilGuy>();
  auto* anim = n->addComponent<vr::Animator>();
  anim->clips.resize(2);
  anim->clips[0].name = "Idle";
  anim->clips[0].trigger = clEvilGuy::mAnimTrigger(clEvilGuy::cANIM_IDLE);
  anim->clips[0].loop = true;
  anim->clips[1].name = "Retreat";
  anim->clips[1].trigger = clEvilGuy::mAnimTrigger(clEvilGuy::cANIM_RETREAT);
  anim->clips[1].duration = 2;
  guy->animator = anim;
  auto clip = [&] { return anim->currentClip() ? anim->currentClip()->name : std::string("<none>"); };

  // Frame by frame: the state after each 0.25 s frame (the first one also starts the figure).
  const struct {
    int frame;
    clEvilGuy::eState state;
    int32_t anim;
    const char* clip;
    bool shown;
  } steps[] = {{1, clEvilGuy::eState::WAIT_RETREAT, 1, "Idle", true},
               {4, clEvilGuy::eState::WAIT_RETREAT, 1, "Idle", true},      // 1.0 s: not more than 1
               {5, clEvilGuy::eState::RETREAT, 2, "Retreat", true},        // 1.25 s
               {13, clEvilGuy::eState::RETREAT, 2, "Retreat", true},       // 2.0 s retreating
               {14, clEvilGuy::eState::DEAD, 2, "Retreat", false},         // 2.25 s
               {20, clEvilGuy::eState::DEAD, 2, "Retreat", false}};
  int done = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.frame);
    frames(s.frame - done);
    done = s.frame;
    EXPECT_EQ(guy->currentState, s.state);
    EXPECT_EQ(guy->animParam, s.anim);
    EXPECT_EQ(clip(), s.clip);
    EXPECT_EQ(n->activeSelf(), s.shown);
  }
  EXPECT_EQ(clEvilGuy::mAnimTrigger(2), "pAnim2");
}

// ---- float ----

class BuoyTest : public GearTest {
 protected:
  void SetUp() override {
    GearTest::SetUp();
    setFrameTime(0.1);
    camera->node().setPosition({0, 3, 0});
  }
  // A float with fixed ranges (no drawn extras) that swings once a second each way.
  clBuoyancy* makeBuoy(vr::Vec3 pos) {
    vr::SceneNode* n = world().createNode("Buoy");
    n->setPosition(pos);
    n->setLocalEulerAngles({10, 20, 5});
    auto* b = n->addComponent<clBuoyancy>();
    b->axisTiltZ = true;
    b->axisTiltRandZ = 0;
    b->dip = true;
    b->dipRangeRand = 0;
    b->interpRandRange = 0;
    return b;
  }
};

TEST_F(BuoyTest, BobsAndRocksAboutItsRestPoseWithACosineEase) {
  clBuoyancy* b = makeBuoy({0, 1, 50});
  frames(1);  // starts (timers at half time) and takes its first 0.1 s step
  EXPECT_FLOAT_EQ(b->finalDipRange, 0.3f);
  EXPECT_FLOAT_EQ(b->finalTiltRange, 2.0f);
  EXPECT_FLOAT_EQ(b->finalBobTime, 1.0f);
  EXPECT_FLOAT_EQ(b->restHeight, 1.0f);
  EXPECT_NEAR(b->restZAngle, 5, 1e-3f);
  float lo = 99, hi = -99, tiltLo = 99, tiltHi = -99;
  for (int i = 0; i < 30; ++i) {
    const float y = b->node().localPosition().y;
    const vr::Vec3 e = b->node().localEulerAngles();
    lo = std::min(lo, y), hi = std::max(hi, y);
    tiltLo = std::min(tiltLo, e.z), tiltHi = std::max(tiltHi, e.z);
    EXPECT_NEAR(e.x, 10, 1e-2f);  // x and y angles are kept
    EXPECT_NEAR(e.y, 20, 1e-2f);
    frames(1);
  }
  EXPECT_NEAR(lo, 0.7f, 1e-3f);
  EXPECT_NEAR(hi, 1.3f, 1e-3f);
  EXPECT_NEAR(tiltLo, 3.0f, 1e-2f);
  EXPECT_NEAR(tiltHi, 7.0f, 1e-2f);
  // Eased: it slows towards the ends of a swing (timer from 0.5 to 1 over five frames).
  b->bobTimer = 0.5f;
  b->bobDirection = 1;
  std::vector<float> ys;
  for (int i = 0; i < 5; ++i) {
    frames(1);
    ys.push_back(b->node().localPosition().y);
  }
  EXPECT_NEAR(ys.back(), 1.3f, 1e-4f);
  EXPECT_GT(ys[1] - ys[0], ys[4] - ys[3]);
}

TEST_F(BuoyTest, KeepsStillBeyondTheCameraRangeAndBehindTheCamera) {
  const struct {
    float z;
    bool moves;
  } cases[] = {{150, false}, {100.5f, false}, {99, true}, {0.5f, true}, {-5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    clBuoyancy* b = makeBuoy({0, 1, c.z});
    frames(1);
    const vr::Vec3 p = b->node().localPosition();
    const vr::Quat q = b->node().localRotation();
    frames(3);
    const bool moved = b->node().localPosition() != p || !(b->node().localRotation() == q);
    EXPECT_EQ(moved, c.moves);
    world().destroyImmediate(&b->node());
  }
  // Without the range rule the float swings wherever it is.
  clBuoyancy* b = makeBuoy({0, 1, 500});
  b->useCamRange = false;
  frames(1);
  const float y = b->node().localPosition().y;
  frames(2);
  EXPECT_NE(b->node().localPosition().y, y);
}

TEST_F(BuoyTest, ComingIntoRangeDrawsNewRangesAndRestsWhereItIs) {
  clBuoyancy* b = makeBuoy({0, 1, 150});
  b->dipRangeRand = 0.1f;
  frames(2);
  EXPECT_TRUE(b->drawNewValues);
  const float drawn = b->finalDipRange;
  // The float was moved while out of range (its track piece went on); the camera catches up.
  b->node().setPosition({0, 2, 150});
  camera->node().setPosition({0, 3, 100});
  vr::Random::seed(99);
  frames(1);
  EXPECT_FALSE(b->drawNewValues);
  EXPECT_FLOAT_EQ(b->restHeight, 2.0f);
  EXPECT_NE(b->finalDipRange, drawn);
  EXPECT_GE(b->finalDipRange, 0.3f);
  EXPECT_LE(b->finalDipRange, 0.4f);
  // The timers restarted at half time and took this frame's step.
  EXPECT_NEAR(b->bobTimer, 0.5f * b->finalBobTime + 0.1f, 1e-5f);
}

TEST_F(BuoyTest, AZeroSwingTimeIsReplacedByOneSecond) {
  clBuoyancy* b = makeBuoy({0, 1, 10});
  b->interpTime = 0;
  log.clear();
  frames(1);
  EXPECT_EQ(log.count("ERROR: interpolation time cannot be zero! overriding to 1.0f"), 2);  // bob and tilt
  EXPECT_FLOAT_EQ(b->finalBobTime, 1.0f);
  EXPECT_FLOAT_EQ(b->finalTiltTime, 1.0f);
  EXPECT_TRUE(std::isfinite(b->node().localPosition().y));
}

// ---- node mover ----

class MoverTest : public GearTest {
 protected:
  void SetUp() override {
    GearTest::SetUp();
    setFrameTime(0.125);  // eight frames a second, exactly
    parent = world().createNode("Track");
    parent->setPosition({100, 0, 0});  // local positions are what counts
  }
  clObstacleInterpolator* makeMover(int pivots, bool backForth, float speed = 1) {
    vr::SceneNode* n = world().createNode("Block", parent);
    auto* m = n->addComponent<clObstacleInterpolator>();
    m->isMover = true;
    m->isMoveBackForth = backForth;
    m->moveSpeed = speed;
    for (int i = 0; i < pivots; ++i) {
      vr::SceneNode* p = world().createNode("P" + std::to_string(i), parent);
      p->setLocalPosition({10.f * float(i), 0, 0});
      m->moveNodeArray.emplace_back(p);
    }
    return m;
  }
  vr::SceneNode* parent = nullptr;
};

TEST_F(MoverTest, OneLegTakesOneSecondOverSpeedAndTimeScale) {
  const struct {
    float scrollFactor;
    float speed;
    int framesPerLeg;
  } cases[] = {{1, 1, 8}, {0.5f, 1, 16}, {1, 0.5f, 16}, {2, 1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scroll factor " << c.scrollFactor << ", speed " << c.speed);
    clEngine::scrollFactor = c.scrollFactor;
    clObstacleInterpolator* m = makeMover(3, false, c.speed);
    frames(c.framesPerLeg / 2);  // half way along the first leg
    EXPECT_NEAR(m->node().localPosition().x, 5, 1e-4f);
    EXPECT_EQ(m->moveCurrentIndex, 0);
    frames(c.framesPerLeg / 2);  // on the second pivot, starting the next leg
    EXPECT_EQ(m->moveCurrentIndex, 1);
    EXPECT_EQ(m->moveTargetIndex, 2);
    EXPECT_NEAR(m->node().localPosition().x, 10, 1e-4f);
    world().destroyImmediate(&m->node());
  }
}

TEST_F(MoverTest, WalksBackAndForthOrStartsOverAtTheEnd) {
  const struct {
    int pivots;
    bool backForth;
    std::vector<std::pair<int32_t, int32_t>> legs;  // (from, to) of each leg in turn
  } cases[] = {
      {3, true, {{0, 1}, {1, 2}, {2, 1}, {1, 0}, {0, 1}, {1, 2}}},
      {3, false, {{0, 1}, {1, 2}, {0, 1}, {1, 2}, {0, 1}}},
      {2, true, {{0, 1}, {1, 0}, {0, 1}, {1, 0}}},
      {2, false, {{0, 1}, {0, 1}, {0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pivots << " pivots, back and forth " << c.backForth);
    clObstacleInterpolator* m = makeMover(c.pivots, c.backForth);
    for (size_t leg = 0; leg < c.legs.size(); ++leg) {
      SCOPED_TRACE(leg);
      frames(4);  // mid-leg
      EXPECT_EQ(m->moveCurrentIndex, c.legs[leg].first);
      EXPECT_EQ(m->moveTargetIndex, c.legs[leg].second);
      EXPECT_EQ(m->moveNodeDirection, c.legs[leg].second > c.legs[leg].first ? 1 : -1);
      EXPECT_NEAR(m->node().localPosition().x, 5.f * float(c.legs[leg].first + c.legs[leg].second), 1e-4f);
      frames(4);
    }
    world().destroyImmediate(&m->node());
  }
}

TEST_F(MoverTest, AMoverWithFewerThanTwoPivotsDisablesItself) {
  for (int pivots : {0, 1}) {
    SCOPED_TRACE(pivots);
    clObstacleInterpolator* m = makeMover(pivots, true);
    m->node().setLocalPosition({-3, 0, 0});
    log.clear();
    frames(3);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR: Obstacle interpolator configured as mover but the pivot "
                                                    "array is less than 2. Disabling script!"});
    EXPECT_FALSE(m->enabled());
    EXPECT_EQ(m->node().localPosition(), vr::Vec3(-3, 0, 0));
    world().destroyImmediate(&m->node());
  }
  // Not a mover: nothing to complain about, nothing moves.
  clObstacleInterpolator* still = makeMover(0, false);
  still->isMover = false;
  log.clear();
  frames(3);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(still->enabled());
}

}  // namespace
}  // namespace gear_test
