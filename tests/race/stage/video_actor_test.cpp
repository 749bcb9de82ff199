// Video actors: whether they take part in a race, when they activate, how a mover drives and
// how a bump moves them.
#include "race/stage/video_actor.h"

#include "tests/race/stage/stage_fixture.h"

namespace {

using Mode = clVideoActor::eActivationMode;
using Prob = clVideoActor::eActivationProbability;

// Actors are built on an inactive node, so each test sets the fields before the component wakes.
// The tests then step frames and read the actor's flags or its node's position.
class VideoActorTest : public StageTest {
 protected:
  // An actor at `pos`, woken with the fields `setup` gives it; started by the next frame.
  template <class F>
  clVideoActor* makeActor(vr::Vec3 pos, F setup) {
    vr::SceneNode* n = world().createNode("Actor");
    n->setTag("VideoActor");
    n->setPosition(pos);
    // Activation must come after `setup`: on an active node the component could wake with its
    // default mode and probability before the test's values are written.
    n->setActive(false);
    auto* a = n->addComponent<clVideoActor>();
    setup(*a);
    n->setActive(true);
    return a;
  }
};

TEST_F(VideoActorTest, StartActiveOrOnceTheRaceCameraIsWithinRange) {
  camera->setPosition({0, 0, 0});
  clVideoActor* always = makeActor({0, 0, 50}, [](clVideoActor& a) { a.activationMode = Mode::START_ACTIVE; });
  clVideoActor* ranged = makeActor({0, 0, 50}, [](clVideoActor& a) {
    a.activationMode = Mode::RANGE_ACTIVATED;
    a.activationRange = 12.9f;
  });
  frames(2);
  EXPECT_TRUE(always->hasBeenActivated);
  EXPECT_FALSE(ranged->hasBeenActivated);
  camera->setPosition({0, 0, 50 - 12.9f});  // at the range: not yet
  frames(1);
  EXPECT_FALSE(ranged->hasBeenActivated);
  // The range test is strict. A camera 12.9 away leaves the actor asleep, and one 12.8 away wakes
  // it.
  camera->setPosition({0, 0, 50 - 12.8f});
  frames(1);
  EXPECT_TRUE(ranged->hasBeenActivated);
}

TEST_F(VideoActorTest, APlaceholderGoesAtStartUnlessTheActorIsLeftOut) {
  struct Case {
    Prob prob;
    int32_t probRange;
    bool leftOut;
  } cases[] = {
      {Prob::ALWAYS_ACTIVE, 1, false},
      {Prob::RANDOM, 0, false},  // no chance given: always kept
      {Prob::RANDOM, 1, true},   // one in one
  };
  for (const Case& c : cases) {
    vr::SceneNode* placeholder = world().createNode("Placeholder");
    clVideoActor* a = makeActor({0, 0, 10}, [&](clVideoActor& x) {
      x.activationProb = c.prob;
      x.activationProbRange = c.probRange;
      x.activationMode = Mode::START_ACTIVE;
      x.editorPlaceHolderGO = placeholder;
    });
    // The raw pointer would dangle once the placeholder is destroyed. The NodeRef turns empty
    // instead, so the check below can tell gone from kept. A left-out actor keeps its placeholder.
    vr::NodeRef ph = placeholder;
    frames(2);
    EXPECT_EQ(a->IsLeftOut(), c.leftOut);
    EXPECT_EQ(a->node().activeSelf(), !c.leftOut);
    EXPECT_EQ(a->hasBeenActivated, !c.leftOut);
    EXPECT_EQ(bool(ph), c.leftOut);
  }
}

TEST_F(VideoActorTest, ARandomActorIsLeftOutOfOneRaceInItsRange) {
  int leftOut = 0;
  for (int race = 0; race < 400; ++race) {
    clVideoActor* a = makeActor({0, 0, 10}, [](clVideoActor& x) {
      x.activationProb = Prob::RANDOM;
      x.activationProbRange = 4;
    });
    frames(1);
    leftOut += a->IsLeftOut();
    world().destroy(&a->node());
  }
  // One race in four of 400 gives 100 expected. The standard deviation is about 8.7, so a margin
  // of 35 is some four deviations and chance rarely fails the test.
  EXPECT_NEAR(leftOut, 100, 35);
}

TEST_F(VideoActorTest, AMoverDrivesOnlyWhileTheRaceIsLiveAndItIsAheadOfThePlayer) {
  clVideoActor* a = makeActor({1, 0, 10}, [](clVideoActor& x) {
    x.activationMode = Mode::START_ACTIVE;
    x.motionType = clVideoActor::eMotion::MOVER;
    x.motionVector = {0, 0, 30};
  });
  clVideoActor* keepsGoing = makeActor({-1, 0, 10}, [](clVideoActor& x) {
    x.activationMode = Mode::START_ACTIVE;
    x.motionType = clVideoActor::eMotion::MOVER;
    x.motionVector = {0, 0, 30};
    x.stopMotionIfBehindPlayer = false;
  });
  frames(10);
  EXPECT_EQ(a->node().position().z, 10);  // not live yet
  clEngine::gameIsLive = true;
  frames(6);
  EXPECT_NEAR(a->node().position().z, 13, 1e-4);  // 30 units a second for 0.1 s
  // The player at 13.5 is now past both actors at 13. The first stops there, while the one with
  // `stopMotionIfBehindPlayer` off covers another 3 units to 16.
  clJumper::staticPlayerPosition = {0, 0, 13.5f};
  frames(6);
  EXPECT_NEAR(a->node().position().z, 13, 1e-4);
  EXPECT_NEAR(keepsGoing->node().position().z, 16, 1e-4);
}

TEST_F(VideoActorTest, ABumpMovesTheActorAwayScaledPerAxis) {
  clVideoActor* a = makeActor({2, 1, 10}, [](clVideoActor& x) { x.bumpFactor = {1, 0, 0.5f}; });
  // The offset from the bump point is (2, 1, 2). Scaled by (1, 0, 0.5) it becomes (2, 0, 1), which
  // moves the actor from (2, 1, 10) to (4, 1, 11).
  a->Bump({0, 0, 8});
  EXPECT_EQ(a->node().position(), vr::Vec3(4, 1, 11));
}

}  // namespace
