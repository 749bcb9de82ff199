// Behaviour lifecycle order, mid-frame creation, enabling and destruction semantics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

namespace vr {
namespace {

// The hooks of the recorders append here in call order, and the tests compare the whole list, so
// an extra, lost or swapped call fails them. The fixture clears it before each test.
std::vector<std::string> gEvents;

class Recorder;
// Declared ahead because onUpdate calls it, while its body goes through makeRecorder, which needs
// the complete Recorder type.
void spawn(World& w, const std::string& id);

class Recorder : public Behaviour {
  VR_TYPE(Recorder, Behaviour)
 public:
  std::string id;
  // Spawns a sibling node with a recorder during its first update.
  bool spawnOnUpdate = false;
  bool destroySelfOnUpdate = false;

 protected:
  void onCreate() override { gEvents.push_back(id + ".create"); }
  void onEnable() override { gEvents.push_back(id + ".enable"); }
  void onStart() override { gEvents.push_back(id + ".start"); }
  void onUpdate() override {
    gEvents.push_back(id + ".update");
    if (spawnOnUpdate) {
      // Cleared before the spawn so that one request gives one node. The new recorder starts with
      // its own flag false, so spawning does not chain.
      spawnOnUpdate = false;
      spawn(node().world(), id + "+");
    }
    if (destroySelfOnUpdate) {
      destroySelfOnUpdate = false;
      // The node is still used after this call: destroy marks it, and its late update runs before
      // it goes at the end of the frame.
      node().world().destroy(&node());
    }
  }
  void onLateUpdate() override { gEvents.push_back(id + ".late"); }
  void onDisable() override { gEvents.push_back(id + ".disable"); }
  void onDestroy() override { gEvents.push_back(id + ".destroy"); }
};

// Returns a borrowed pointer: the node owns the recorder once it is attached, so the pointer
// dangles when the node or the component is destroyed. Tests that look at it later go through a
// Ref.
Recorder* makeRecorder(World& w, const std::string& id, SceneNode* parent = nullptr) {
  gEvents.push_back(id + ".new");
  auto* r = new Recorder();
  // The id must be set before attach, because on an active node attach runs onCreate and onEnable
  // at once and both log the id. That is why addComponent is not used here.
  r->id = id;
  SceneNode* n = w.createNode(id, parent);
  n->attach(std::unique_ptr<Component>(r));
  return r;
}

void spawn(World& w, const std::string& id) { makeRecorder(w, id); }

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gEvents.clear(); }
  EngineConfig cfg() {
    EngineConfig c;
    c.installDefaultSystems = false;
    return c;
  }
};

TEST_F(LifecycleTest, OrderOfStepsAndMidFrameCreation) {
  Engine e(cfg());
  Recorder* a = makeRecorder(e.world(), "a");
  a->spawnOnUpdate = true;
  makeRecorder(e.world(), "b");
  e.step();
  e.step();
  // Create and enable of a come before b.new, which shows that they run inside attach and do not
  // wait for a step; start does wait for one.
  std::vector<std::string> want = {
      "a.new", "a.create", "a.enable", "b.new", "b.create", "b.enable",
      // frame 1: both start, then update; a's spawn is created at once but starts next frame
      "a.start", "b.start", "a.update", "a+.new", "a+.create", "a+.enable", "b.update", "a.late", "b.late",
      // frame 2: the spawned one starts before anyone updates
      "a+.start", "a.update", "b.update", "a+.update", "a.late", "b.late", "a+.late"};
  EXPECT_EQ(gEvents, want);
}

TEST_F(LifecycleTest, InactiveNodeDefersCreateUntilShownAndDisableStopsUpdates) {
  Engine e(cfg());
  SceneNode* parent = e.world().createNode("p");
  // The recorder's own node is active; it is the inactive parent that holds back its creation, so
  // r.new is the sole event after a whole step.
  parent->setActive(false);
  Recorder* r = makeRecorder(e.world(), "r", parent);
  e.step();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"r.new"}));
  parent->setActive(true);
  e.step();
  r->setEnabled(false);
  e.step();
  r->setEnabled(true);
  e.step();
  // The second enable is followed by neither create nor start: those run once in a component's
  // life, while enable and disable follow each switch.
  std::vector<std::string> want = {"r.new", "r.create", "r.enable", "r.start", "r.update", "r.late",
                                   "r.disable", "r.enable", "r.update", "r.late"};
  EXPECT_EQ(gEvents, want);
}

TEST_F(LifecycleTest, DestructionIsDeferredToFrameEndAndHandlesReadNone) {
  Engine e(cfg());
  Recorder* a = makeRecorder(e.world(), "a");
  Recorder* child = makeRecorder(e.world(), "c", &a->node());
  NodeRef na = a->node().ref();
  NodeRef nc = child->node().ref();
  // Node handles and a component handle are taken side by side, since both kinds must read none
  // after the frame.
  Ref<Recorder> ra(a);
  e.step();
  gEvents.clear();
  a->destroySelfOnUpdate = true;
  e.step();
  // The node lived through the rest of the frame (late update ran), then child and parent went.
  std::vector<std::string> want = {"a.update", "c.update", "a.late", "c.late",
                                   "c.disable", "c.destroy", "a.disable", "a.destroy"};
  EXPECT_EQ(gEvents, want);
  EXPECT_FALSE(na);
  EXPECT_FALSE(nc);
  EXPECT_EQ(ra.get(), nullptr);
  EXPECT_EQ(e.world().nodeCount(), 0u);
  // A new node reusing the slot does not revive the old handle.
  SceneNode* f1 = e.world().createNode("fresh1");
  // Two nodes were destroyed, so two slots are free and either may be handed out first. Two fresh
  // nodes take both, and one of them must land on the index that na holds.
  SceneNode* f2 = e.world().createNode("fresh2");
  EXPECT_TRUE(f1->ref().index() == na.index() || f2->ref().index() == na.index());
  EXPECT_FALSE(na);
  EXPECT_FALSE(nc);
}

TEST_F(LifecycleTest, DelayedDestructionUsesGameTime) {
  EngineConfig c = cfg();
  c.fixedDt = 0.1;
  Engine e(c);
  SceneNode* n = e.world().createNode("timed");
  NodeRef ref = n->ref();
  // Steps of 0.1 s never hit 0.35 exactly: after three the clock is at 0.3 and the node lives,
  // after four it is at 0.4 and the node is gone.
  e.world().destroyAfter(n, 0.35f);
  e.step();
  e.step();
  e.step();
  EXPECT_TRUE(ref);  // 0.3 s
  e.step();
  EXPECT_FALSE(ref);  // 0.4 s
  // With the time scale at 0 game time stands still, and so does the timer.
  SceneNode* m = e.world().createNode("frozen");
  NodeRef mref = m->ref();
  // Game time is 0.4 here, so the node is due at 0.45. Ten steps at scale 0 leave the clock at
  // 0.4, and the first step at scale 1 takes it to 0.5.
  e.world().destroyAfter(m, 0.05f);
  Time::setTimeScale(0);
  for (int i = 0; i < 10; ++i) e.step();
  EXPECT_TRUE(mref);
  Time::setTimeScale(1);
  e.step();
  EXPECT_FALSE(mref);
}

TEST_F(LifecycleTest, DestroyImmediateAndComponentDestroy) {
  Engine e(cfg());
  Recorder* a = makeRecorder(e.world(), "a");
  Recorder* b = makeRecorder(e.world(), "b");
  e.step();
  gEvents.clear();
  NodeRef nb = b->node().ref();
  // In contrast to destroy, this takes effect before the call returns: the handle is empty on the
  // next line without a step, and b's events come ahead of a's.
  e.world().destroyImmediate(&b->node());
  EXPECT_FALSE(nb);
  Ref<Recorder> ra(a);
  e.world().destroyComponent(a);
  EXPECT_TRUE(ra);  // until the frame ends
  e.step();
  EXPECT_FALSE(ra);
  std::vector<std::string> want = {"b.disable", "b.destroy", "a.disable", "a.destroy"};
  EXPECT_EQ(gEvents, want);
}

class Waiter : public Behaviour {
  VR_TYPE(Waiter, Behaviour)
 public:
  std::vector<double> resumedAt;
  Routine waitTwice() {
    // Started at 0.1, the wait ends at 0.35. Frames fall on tenths, so the routine goes on at 0.4,
    // and NextFrame then brings it to 0.5.
    co_await WaitSeconds{0.25f};
    resumedAt.push_back(Time::time());
    co_await NextFrame{};
    resumedAt.push_back(Time::time());
  }
};

TEST_F(LifecycleTest, RoutinesResumeAfterGameTimeAndDieWithTheirOwner) {
  EngineConfig c = cfg();
  c.fixedDt = 0.1;
  Engine e(c);
  SceneNode* n = e.world().createNode("w");
  auto* w = n->addComponent<Waiter>();
  e.step();  // t = 0.1
  w->startRoutine(w->waitTwice());
  // Five steps run to 0.6, one frame past the last resume, so a finished routine has left the
  // count by then.
  for (int i = 0; i < 5; ++i) e.step();
  ASSERT_EQ(w->resumedAt.size(), 2u);
  EXPECT_NEAR(w->resumedAt[0], 0.4, 1e-6);  // first frame with t >= 0.35
  EXPECT_NEAR(w->resumedAt[1], 0.5, 1e-6);
  EXPECT_EQ(e.world().routineCount(), 0u);

  // Started at 0.6, this wait would last until 0.85. The two steps after destroy reach just 0.8,
  // so the count can fall to 0 only because the owner went, not because the routine finished.
  w->startRoutine(w->waitTwice());
  EXPECT_EQ(e.world().routineCount(), 1u);
  e.world().destroy(n);
  e.step();
  e.step();
  EXPECT_EQ(e.world().routineCount(), 0u);
}

}  // namespace
}  // namespace vr
