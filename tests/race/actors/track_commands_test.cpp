// Track commands: an obstacle's animation started by a decision and run at the race's time
// scale; a kinetic mover carrying a node along its clip; the meta command that drives both.
#include "platform/anim/animator.h"
#include "race/actors/game_meta_command.h"
#include "race/actors/kinetic_mover.h"
#include "race/actors/obstacle_meta.h"
#include "tests/race/actors/actors_fixture.h"

namespace actors_test {
namespace {

// Records the mover's calls by name on the carried node.
class clSlaveProbe : public vr::Behaviour {
  VR_TYPE(clSlaveProbe, vr::Behaviour)

 public:
  // Kept in call order and compared as a whole vector, so a missing, repeated or misplaced call
  // fails the test as much as a wrong name.
  std::vector<std::string> heard;
  const clKineticMover* mover = nullptr;
  void AttachKineticMover(clKineticMover* m) { hear("attach", m); }
  void ReleaseKineticMover(clKineticMover* m) { hear("release", m); }
  void KineticMoverStageEvent(clKineticMover* m) { hear("stage", m); }
  // Binds each method to the string name a message is sent under. The probe shares no interface
  // with the mover, so these strings are the only link between them, and a misspelt one would
  // leave its entry out of `heard`.
  static void declare(vr::TypeBuilder<clSlaveProbe>& t) {
    t.handler<&clSlaveProbe::AttachKineticMover>("AttachKineticMover")
        .handler<&clSlaveProbe::ReleaseKineticMover>("ReleaseKineticMover")
        .handler<&clSlaveProbe::KineticMoverStageEvent>("KineticMoverStageEvent");
  }

 private:
  void hear(const char* what, const clKineticMover* m) {
    heard.push_back(what);
    mover = m;
  }
};

// An animator with the obstacle clips: "Rest" on the reset trigger, "Run" on the start trigger
// (0.5 s, a stage event at 0.2 and the end event at its end).
vr::Animator* obstacleAnimator(vr::SceneNode* n) {
  auto* a = n->addComponent<vr::Animator>();
  vr::AnimClip rest;
  rest.name = "Rest";
  rest.trigger = clObstacleMeta::cANIM_PARAM_RESET_OBSTACLE;
  vr::AnimClip run;
  run.name = "Run";
  run.trigger = clObstacleMeta::cANIM_PARAM_START_OBSTACLE;
  run.duration = 0.5f;
  // Five units along z in half a second, that is 10 units per second. The tests below take their
  // expected travel from these two keys.
  run.position = {{0, {0, 0, 0}}, {0.5f, {0, 0, 5}}};
  run.events = {{0.2f, "ANIM_EV_ANIMATION_STAGE"}, {0.5f, "ANIM_EV_ANIMATION_ENDED"}};
  // The list takes copies, so both clips have to be filled in completely before this line.
  a->clips = {rest, run};
  return a;
}

class TrackCommandsTest : public ActorsTest {
 protected:
  void SetUp() override {
    ActorsTest::SetUp();
    vr::TypeRegistry::global().add<clSlaveProbe>();
  }
  // An animator that has played nothing has no current clip. That case reads as an empty string,
  // so tests can compare names without a null check.
  static std::string clipOf(const vr::Animator* a) { return a->currentClip() ? a->currentClip()->name : ""; }
};

TEST_F(TrackCommandsTest, ObstacleRestsUntilTheDecisionThenRunsAtTheRaceTimeScale) {
  for (bool usesAnimation : {true, false}) {
    SCOPED_TRACE(usesAnimation);
    vr::SceneNode* n = world().createNode("Obstacle");
    vr::Animator* anim = obstacleAnimator(n);
    auto* obstacle = n->addComponent<clObstacleMeta>();
    obstacle->usesAnimation = usesAnimation;
    obstacle->animator = anim;
    // Gives the obstacle time to start and the animator time to act on a trigger. With
    // usesAnimation off no trigger arrives, so no clip becomes current.
    frames(2);
    EXPECT_EQ(clipOf(anim), usesAnimation ? "Rest" : "");
    // Set before the decision, so that the expected animator speed of 0.5 can only come from this
    // factor. The obstacle without animation must keep its speed of 1 under the same factor.
    clEngine::scrollFactor = 0.5f;
    obstacle->EventDecisionTriggered();
    EXPECT_EQ(obstacle->animationStarted, usesAnimation);
    frames(2);
    EXPECT_EQ(clipOf(anim), usesAnimation ? "Run" : "");
    EXPECT_EQ(anim->speed, usesAnimation ? 0.5f : 1.f);
    // The factor is static and outlives the node. It goes back to 1 so that the second pass starts
    // from the normal scale.
    clEngine::scrollFactor = 1;
    world().destroy(n);
    frames(1);
  }
}

// Builds two separate branches: Track, Mover and Seat on one side, Home and Car on the other.
// Attaching moves the car from Home to Seat, and releasing must move it back.
class KineticMoverTest : public TrackCommandsTest {
 protected:
  void SetUp() override {
    TrackCommandsTest::SetUp();
    // The clip keys the mover's local position: it rides a track node 100 units out.
    vr::SceneNode* track = world().createNode("Track");
    track->setPosition({0, 0, 100});
    vr::SceneNode* m = world().createNode("Mover", track);
    // The animator sits on the mover's own node, so the clip moves that node and everything below
    // it, including the seat and whatever is attached there.
    anim = obstacleAnimator(m);
    mover = m->addComponent<clKineticMover>();
    mover->animator = anim;
    seat = world().createNode("Seat", m);
    // The seat is deliberately not where the car is. With the seat at (0, 2, 100) and the car at
    // (1, 0, 100), attaching in place gives a local position of (1, -2, 0), which a mere reset to
    // zero could not produce.
    seat->setLocalPosition({0, 2, 0});
    mover->moverTransform = seat;
    home = world().createNode("Home");
    slave = world().createNode("Car", home);
    slave->setPosition({1, 0, 100});
    slave->setEulerAngles({0, 30, 0});
    probe = slave->addComponent<clSlaveProbe>();
    // Lets the components start, so that each test begins with the mover at rest and the "Rest"
    // clip current.
    frames(1);
  }
  vr::Animator* anim = nullptr;
  clKineticMover* mover = nullptr;
  vr::SceneNode* seat = nullptr;
  vr::SceneNode* home = nullptr;
  vr::SceneNode* slave = nullptr;
  clSlaveProbe* probe = nullptr;
};

TEST_F(KineticMoverTest, CarriesTheSlaveAlongItsClipAndGivesItBack) {
  EXPECT_EQ(clipOf(anim), "Rest");
  // The two flags work as a pair: the first stores the local position at the moment of attaching,
  // the second writes that stored value back each frame.
  mover->captureInitialSlaveLocalPos = true;
  mover->zeroSlaveLocalPosEachFrame = true;
  mover->AttachSlaveTransform(slave);
  EXPECT_TRUE(mover->hasSlave);
  EXPECT_TRUE(mover->animationStarted);
  EXPECT_EQ(slave->parent(), seat);
  EXPECT_NEAR(slave->position().x, 1, 1e-4f);  // re-parented in place
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"attach"}));
  EXPECT_EQ(probe->mover, mover);
  const vr::Vec3 captured = mover->slaveLocalPositionVector;
  EXPECT_EQ(captured, slave->localPosition());

  slave->setLocalPosition(captured + vr::Vec3(3, 0, 0));  // something pushes it
  frames(1);
  EXPECT_EQ(slave->localPosition(), captured);  // held in the seat after every frame
  EXPECT_EQ(clipOf(anim), "Run");

  // These frames have to outlast the 0.5 s clip. At 60 frames per second, 40 of them last about
  // 0.67 s, so both the stage event at 0.2 s and the end event are passed.
  frames(40);  // the clip runs out
  // The end event is what releases the car, so "release" must come after "stage", and each call is
  // heard once.
  EXPECT_EQ(probe->heard, (std::vector<std::string>{"attach", "stage", "release"}));
  EXPECT_FALSE(mover->hasSlave);
  EXPECT_FALSE(mover->animationStarted);
  EXPECT_EQ(slave->parent(), home);
  // Starts at z 100 and gains the clip's 5. At 10 units per second the tolerance of 0.2 is 0.02 s
  // of travel, a little more than one frame at 60 frames per second.
  EXPECT_NEAR(slave->position().z, 105, 0.2f);  // carried the clip's 5 units
  frames(2);
  EXPECT_EQ(clipOf(anim), "Rest");
}

TEST_F(KineticMoverTest, HoldsTheCapturedWorldRotation) {
  mover->captureInitialSlaveRotation = true;
  mover->zeroSlaveRotationEachFrame = true;
  mover->AttachSlaveTransform(slave);
  EXPECT_NEAR(mover->slaveRotationVector.y, 30, 1e-3f);
  // Until now the seat was not rotated, so local and world rotation were the same 30 degrees.
  // After this turn a car that simply followed its parent would read 120, which is how the test
  // tells a held world rotation from a local one.
  mover->node().setEulerAngles({0, 90, 0});  // the carrier turns
  frames(1);
  EXPECT_NEAR(slave->eulerAngles().y, 30, 1e-2f);
}

TEST_F(KineticMoverTest, SlaveDestroyedWhileCarriedIsDropped) {
  mover->AttachSlaveTransform(slave);
  world().destroy(slave);
  // Runs past the stage event and the end event with the car already gone, so both have to be
  // handled without a slave. The clip's end still clears animationStarted.
  frames(40);
  EXPECT_FALSE(mover->hasSlave);
  EXPECT_FALSE(mover->animationStarted);
}

TEST_F(KineticMoverTest, MetaCommandAttachesTheCarOnlyOnACorrectLinkedDecision) {
  auto* command = world().createNode("Command")->addComponent<clGameMetaCommand>();
  command->metaCommand = clGameMetaCommand::eMetaCommand::EXEC_DECISION;
  command->kineticMoverScript = mover;

  // The decision is correct and the mover is set, so the absent link is the only thing that can
  // stop the attachment. It is reported as an error.
  command->EventDecisionExecutionTriggered(slave, true);
  EXPECT_EQ(log.count("ERROR: If using a kinematicMover, a decision command must be linked!"), 1);
  EXPECT_FALSE(mover->hasSlave);

  auto* setup = world().createNode("Setup")->addComponent<clGameMetaCommand>();
  command->linkedDecisionCommand = setup;
  // With the link now in place, the false argument alone must keep the car off the mover.
  command->EventDecisionExecutionTriggered(slave, false);
  EXPECT_FALSE(mover->hasSlave);
  command->EventDecisionExecutionTriggered(slave, true);
  EXPECT_TRUE(mover->hasSlave);
  EXPECT_EQ(slave->parent(), seat);

  // Without a mover the command does nothing and says nothing.
  log.clear();
  // `setup` never received a mover. The log was cleared first because the error from the unlinked
  // call would otherwise still be in it.
  setup->EventDecisionExecutionTriggered(slave, true);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(TrackCommandsTest, CollisionDecisionStartsTheLinkedObstacle) {
  vr::SceneNode* n = world().createNode("Obstacle");
  auto* obstacle = n->addComponent<clObstacleMeta>();
  obstacle->usesAnimation = true;
  obstacle->animator = obstacleAnimator(n);
  auto* command = world().createNode("Command")->addComponent<clGameMetaCommand>();
  command->EventDecisionCollisionTriggered();  // no obstacle: nothing
  command->obstacleMetaScript = obstacle;
  command->EventDecisionCollisionTriggered();
  // No frame has run since the obstacle was created, so the flag has to be set within the call
  // itself.
  EXPECT_TRUE(obstacle->animationStarted);
  EXPECT_EQ(clGameMetaCommand::cDECISION_ACTIONS_COUNT, 10);
}

}  // namespace
}  // namespace actors_test
