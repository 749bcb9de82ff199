// Animator: clips from a template, trigger handling, sampling, ends and hand-overs, loops,
// events, speed, root motion and bad targets.
#include "platform/anim/animator.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

namespace vr {
namespace {

// Counts the animation events that reach its node.
class EventCounter : public Behaviour {
  VR_TYPE(EventCounter, Behaviour)
 public:
  int ended = 0;
  int stage = 0;
  // Ties the names used in clip events to the methods. A clip refers to its handler by string, so
  // a name missing here could not be found on this component.
  static void declare(TypeBuilder<EventCounter>& t) {
    t.handler<&EventCounter::ANIM_EV_ANIMATION_ENDED>("ANIM_EV_ANIMATION_ENDED")
        .handler<&EventCounter::ANIM_EV_ANIMATION_STAGE>("ANIM_EV_ANIMATION_STAGE");
  }
  void ANIM_EV_ANIMATION_ENDED() { ++ended; }
  void ANIM_EV_ANIMATION_STAGE() { ++stage; }
};

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// One second up and down: y rises to 1 at 0.5 s and is back at 0 at the end, where the event sits.
// At 0.25 s it is at 0.5, which several tests rely on.
AnimClip hop(std::string trigger = "hop") {
  AnimClip c;
  c.name = "Hop";
  c.trigger = std::move(trigger);
  c.duration = 1;
  c.position = {{0, {0, 0, 0}}, {0.5f, {0, 1, 0}}, {1, {0, 0, 0}}};
  c.events = {{1, "ANIM_EV_ANIMATION_ENDED"}};
  return c;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The animation types and the counter have to be registered before the components are added or
    // a template names them.
    registerAnimationTypes();
    TypeRegistry::global().add<EventCounter>();
    EngineConfig c;
    // No default systems, so the tests drive the animator themselves through advance() or
    // engine->step().
    c.installDefaultSystems = false;
    engine = std::make_unique<Engine>(c);
    node = engine->world().createNode("Body");
    // The counter shares the animator's node, since that is where the events are delivered.
    counter = node->addComponent<EventCounter>();
    anim = node->addComponent<Animator>();
  }
  // The engine owns the world and with it the node and both components, so the raw pointers below
  // are dead after this.
  void TearDown() override { engine.reset(); }

  std::unique_ptr<Engine> engine;
  SceneNode* node = nullptr;
  EventCounter* counter = nullptr;
  Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ClipsLoadFromTemplateAndPlayByTrigger) {
  namespace fs = std::filesystem;
  // The process id in the name keeps test processes running side by side out of each other's
  // folder.
  fs::path dir = fs::temp_directory_path() / ("vr_anim_" + std::to_string(getpid()));
  fs::create_directories(dir / "Anim");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // when it is instantiated below.
  std::ofstream(dir / "Anim/Wobbler.json") << R"({
    "name": "Wobbler",
    "components": [ { "type": "Animator", "fields": {
      "speed": 2, "applyRootMotion": false,
      "clips": [ { "name": "Wobble", "trigger": "go", "duration": 0.5, "target": "Shell",
                   "rotation": [ { "time": 0, "value": [0, 0, 0] }, { "time": 0.5, "value": [0, 0, 30] } ],
                   "scale": [ { "time": 0.5, "value": [2, 2, 2] } ],
                   "events": [ { "time": 0.25, "handler": "ANIM_EV_ANIMATION_STAGE" } ] } ] } } ],
    "children": [ { "name": "Shell" } ]
  })";
  TemplateStore::global().setRoot(dir.string());
  SceneNode* root = instantiate(NodeTemplate("Anim/Wobbler"));
  // The nodes are built by now, so the global root and the folder can go. Doing it before the
  // asserts means that a failure leaves neither behind for the next test.
  TemplateStore::global().setRoot("");
  fs::remove_all(dir);
  ASSERT_NE(root, nullptr);
  auto* a = root->getComponent<Animator>();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->clips.size(), 1u);
  EXPECT_FLOAT_EQ(a->speed, 2);
  ASSERT_EQ(a->clips[0].events.size(), 1u);
  EXPECT_EQ(a->clips[0].events[0].handler, "ANIM_EV_ANIMATION_STAGE");

  a->setTrigger("go");
  a->advance(0.125f);  // speed 2: a quarter second of clip time, half way
  EXPECT_FALSE(a->isTriggerSet("go"));
  SceneNode* shell = root->find("Shell");
  EXPECT_LT(Quat::angle(shell->localRotation(), Quat::euler(0, 0, 15)), 1e-3f);
  expectNear(shell->localScale(), {2, 2, 2});  // a single key holds everywhere
  expectNear(root->localPosition(), {0, 0, 0});  // the root is not the target
}

TEST_F(AnimatorTest, SamplesBetweenKeysAndHoldsOutside) {
  struct Case {
    const char* name;
    float t;
    Vec3 expected;
  };
  // Values are linear between keys: at 0.3 s the share is 0.1 / 0.4, a quarter of 4, so x is 1; at
  // 0.8 s it is half of the last stretch, so y is 1. Outside the keys the nearest one holds.
  const std::vector<AnimKey> track = {{0.2f, {0, 0, 0}}, {0.6f, {4, 0, 0}}, {1.0f, {4, 2, 0}}};
  const Case cases[] = {
      {"before the first key", 0.0f, {0, 0, 0}},  {"on the first key", 0.2f, {0, 0, 0}},
      {"between the first two", 0.3f, {1, 0, 0}}, {"on a middle key", 0.6f, {4, 0, 0}},
      {"between the last two", 0.8f, {4, 1, 0}},  {"after the last key", 3.0f, {4, 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(AnimClip::sample(track, c.t), c.expected);
  }
}

TEST_F(AnimatorTest, TriggersStartClipsAndAreUsedUp) {
  anim->clips = {hop()};
  // A trigger without a clip stays raised; a reset one starts nothing.
  anim->setTrigger("paramBackBump");
  // Set and reset with no advance between, so the clip must not start: triggers are looked at in
  // advance(), not when they are raised.
  anim->setTrigger("hop");
  anim->resetTrigger("hop");
  anim->advance(0.1f);
  EXPECT_EQ(anim->currentClip(), nullptr);
  EXPECT_TRUE(anim->isTriggerSet("paramBackBump"));

  anim->setTrigger("hop");
  anim->advance(0.25f);
  ASSERT_NE(anim->currentClip(), nullptr);
  EXPECT_EQ(anim->currentClip()->name, "Hop");
  EXPECT_FALSE(anim->isTriggerSet("hop"));
  expectNear(node->localPosition(), {0, 0.5f, 0});

  // Raising it again restarts the clip from its start.
  anim->advance(0.25f);
  anim->setTrigger("hop");
  anim->advance(0.1f);
  // The clip stood at 0.5 s, so running on would give 0.6. The restart happens at the start of the
  // advance, which then moves the clip by its full 0.1 s.
  EXPECT_NEAR(anim->clipTime(), 0.1f, 1e-6f);
}

TEST_F(AnimatorTest, TriggerNamesLongerThanAShortStringBehaveTheSame) {
  AnimClip crash = hop("paramTriggerCarCrashIntoTheWall");
  crash.name = "Crash";
  // The clips are listed in the opposite order to the one in which the triggers are raised below,
  // so the test can tell which of the two decides. The first keeps the name "Hop" from hop().
  anim->clips = {hop("paramTriggerCarBackBumpFromBehind"), crash};
  // Names nobody has raised (nor any clip uses) are simply not set.
  EXPECT_FALSE(anim->isTriggerSet("paramTriggerNobodyEverRaisedThis"));
  anim->resetTrigger("paramTriggerNobodyEverResetThisOne");
  anim->setTrigger("");
  EXPECT_FALSE(anim->isTriggerSet(""));

  // Raised twice, held once: the clip that uses it clears it. The first raised wins.
  anim->setTrigger("paramTriggerCarCrashIntoTheWall");
  anim->setTrigger("paramTriggerCarCrashIntoTheWall");
  // Put together at run time, so the match has to be made on the characters and not on the address
  // of a literal.
  anim->setTrigger(std::string("paramTriggerCarBackBump") + "FromBehind");
  anim->advance(0.1f);
  ASSERT_NE(anim->currentClip(), nullptr);
  EXPECT_EQ(anim->currentClip()->name, "Crash");
  EXPECT_FALSE(anim->isTriggerSet("paramTriggerCarCrashIntoTheWall"));
  // One advance uses up one of the two waiting triggers. The other stays raised and takes over at
  // the next advance, although Crash has run for just 0.1 s of its second.
  EXPECT_TRUE(anim->isTriggerSet("paramTriggerCarBackBumpFromBehind"));
  anim->advance(0.1f);
  EXPECT_EQ(anim->currentClip()->name, "Hop");
  EXPECT_FALSE(anim->isTriggerSet("paramTriggerCarBackBumpFromBehind"));
}

TEST_F(AnimatorTest, EndedClipHoldsOrHandsOver) {
  AnimClip idle;
  idle.name = "Idle";
  idle.duration = 2;
  idle.loop = true;
  idle.position = {{0, {0, 0.1f, 0}}};
  anim->clips = {hop(), idle};

  anim->play("Hop");
  // Runs 1.5 s on a one-second clip. The end is reached in the second step, and the third must not
  // call the end event again.
  for (int i = 0; i < 3; ++i) anim->advance(0.5f);
  EXPECT_FALSE(anim->isPlaying());  // holds its last pose
  EXPECT_EQ(counter->ended, 1);
  expectNear(node->localPosition(), {0, 0, 0});

  anim->clips[0].next = "Idle";
  anim->play("Hop");
  // Lands exactly on the end. The hand-over and the first pose of Idle belong to the same advance,
  // so y is already 0.1 and no frame shows the gap.
  anim->advance(1.0f);
  ASSERT_NE(anim->currentClip(), nullptr);
  EXPECT_EQ(anim->currentClip()->name, "Idle");
  EXPECT_TRUE(anim->isPlaying());
  expectNear(node->localPosition(), {0, 0.1f, 0});

  LogCapture log;
  anim->clips[0].next = "Nowhere";
  anim->play("Hop");
  anim->advance(2.0f);
  EXPECT_TRUE(log.contains("unknown clip 'Nowhere'"));
  // Playing an unknown clip logs a warning and leaves the current one in place, which is why Hop
  // is still there afterwards.
  anim->play("Missing");
  EXPECT_TRUE(log.contains("has no clip 'Missing'"));
  EXPECT_EQ(anim->currentClip()->name, "Hop");
}

TEST_F(AnimatorTest, LoopingClipCallsEachLapsEvents) {
  AnimClip spin = hop("");
  spin.loop = true;
  spin.events = {{0, "ANIM_EV_ANIMATION_STAGE"}, {1, "ANIM_EV_ANIMATION_ENDED"}};
  anim->clips = {spin};
  anim->play("Hop");
  anim->advance(0.5f);   // first step: the event at time 0
  EXPECT_EQ(counter->stage, 1);
  EXPECT_EQ(counter->ended, 0);
  // The total is 2.75 s, so the ends at 1 and 2 make two end events, and the starts of laps two
  // and three add two to the first start event, giving three. The rest, 0.75 s, is the time in the
  // current lap.
  anim->advance(2.25f);  // the end of lap one, all of lap two, into lap three
  EXPECT_EQ(counter->ended, 2);
  EXPECT_EQ(counter->stage, 3);
  EXPECT_NEAR(anim->clipTime(), 0.75f, 1e-5f);
  EXPECT_TRUE(anim->isPlaying());
}

TEST_F(AnimatorTest, SpeedScalesTimeAndZeroFreezes) {
  struct Case {
    float speed;
    float expectedTime;
  };
  // A negative speed does not play backwards: the time stays at 0, just as it does at speed 0.
  for (Case c : {Case{1, 0.25f}, Case{2, 0.5f}, Case{0, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.speed);
    anim->clips = {hop()};
    anim->speed = c.speed;
    anim->play("Hop");
    anim->advance(0.25f);
    EXPECT_NEAR(anim->clipTime(), c.expectedTime, 1e-6f);
  }
}

TEST_F(AnimatorTest, RootMotionAddsUpWhileSetAndPoseIsAbsoluteOtherwise) {
  AnimClip slide;
  slide.name = "Slide";
  slide.duration = 1;
  slide.position = {{0, {0, 0, 0}}, {1, {0, 0, 2}}};
  anim->clips = {slide};
  // An offset on an axis that the clip does not move, to tell adding to the position from
  // replacing it.
  node->setLocalPosition({5, 0, 0});

  anim->applyRootMotion = true;
  anim->play("Slide");
  anim->advance(1);
  anim->play("Slide");
  anim->advance(1);
  // Each run adds its own 2 on z to where the node stands, and x keeps its 5. Starting the clip
  // again must not pull the node back to the first key.
  expectNear(node->localPosition(), {5, 0, 4});

  anim->applyRootMotion = false;
  anim->play("Slide");
  anim->advance(0.5f);
  // Without root motion the sampled value replaces the position: half way gives z 1, and both the
  // 5 on x and the 4 gathered on z are gone.
  expectNear(node->localPosition(), {0, 0, 1});
}

TEST_F(AnimatorTest, MissingTargetWarnsOnceAndAnimatesNothing) {
  AnimClip c = hop();
  c.target = "Wheel";
  anim->clips = {c};
  LogCapture log;
  anim->play("Hop");
  anim->advance(0.5f);
  // A second advance, because the warning has to come once per missing target and not once per
  // frame.
  anim->advance(0.2f);
  EXPECT_EQ(log.count("targets 'Wheel'"), 1);
  expectNear(node->localPosition(), {0, 0, 0});
  EXPECT_EQ(counter->ended, 0);
}

TEST_F(AnimatorTest, ARigBeingTornDownAnimatesItsLastFrameWithoutWarnings) {
  // Destroyed with its parts, the animator still runs the frame it was destroyed in; its
  // target is on its way out too and is no fault of the content.
  SceneNode* part = engine->world().createNode("Wheel");
  part->setParent(node, false);
  AnimClip c = hop();
  c.target = "Wheel";
  anim->clips = {c};
  anim->play("Hop");
  // Steps one frame with the rig whole, before the log is captured, so that what is checked below
  // comes from the teardown alone.
  engine->step();
  LogCapture log;
  engine->world().destroy(node);
  // Called straight after destroy() and again through the step below, so the animator runs while
  // its target is already on its way out.
  anim->advance(0.2f);
  engine->step();
  EXPECT_EQ(log.count("which is not a child"), 0);
}

TEST_F(AnimatorTest, DefaultClipStartsBeforeTheFirstFrameAndFollowsFrameTime) {
  SceneNode* n = engine->world().createNode("Other");
  auto* a = n->addComponent<Animator>();
  a->clips = {hop()};
  a->defaultClip = "Hop";
  engine->step();  // starts, then steps one frame of 1/60 s
  ASSERT_NE(a->currentClip(), nullptr);
  EXPECT_NEAR(a->clipTime(), 1.f / 60.f, 1e-5f);
  // With the first step this makes 30 frames of 1/60 s, half a second, the top of the hop. The
  // wider tolerance allows for the rounding of 30 added frame times.
  for (int i = 0; i < 29; ++i) engine->step();
  expectNear(n->localPosition(), {0, 1, 0}, 1e-3f);
}

}  // namespace
}  // namespace vr
