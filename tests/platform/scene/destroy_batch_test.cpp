// Destroying many nodes in one frame: request order, children first, the survivors' order,
// what onDestroy still sees, and routines of the destroyed and of the survivors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/scene/routine.h"
#include "platform/scene/scene_node.h"

namespace vr {
namespace {

std::vector<std::string> gSeen;

// Records, at onDestroy, its name, its parent's name and its world x; then runs `last`.
class Doomed : public Behaviour {
  VR_TYPE(Doomed, Behaviour)
 public:
  std::function<void()> last;

 protected:
  void onDestroy() override {
    SceneNode* p = node().parent();
    gSeen.push_back(node().name() + "<" + (p ? p->name() : "-") + "@" +
                    std::to_string(int(std::lround(node().position().x))));
    if (last) last();
  }
};

class DestroyBatchTest : public ::testing::Test {
 protected:
  void SetUp() override { gSeen.clear(); }
  static EngineConfig cfg() {
    EngineConfig c;
    c.installDefaultSystems = false;
    c.fixedDt = 0.1;
    return c;
  }
  SceneNode* make(const std::string& name, SceneNode* parent, float x) {
    SceneNode* n = engine.world().createNode(name, parent);
    n->setLocalPosition({x, 0, 0});
    n->addComponent<Doomed>();
    return n;
  }
  Engine engine{cfg()};
};

std::vector<std::string> namesOf(const std::vector<SceneNode*>& nodes) {
  std::vector<std::string> out;
  for (SceneNode* n : nodes) out.push_back(n->name());
  return out;
}

TEST_F(DestroyBatchTest, SiblingsGoInRequestOrderChildrenFirstAndTheRestKeepTheirPlaces) {
  SceneNode* p = make("P", nullptr, 10);
  p->setLocalScale({2, 2, 2});
  std::vector<SceneNode*> c;
  for (int i = 0; i < 8; ++i) c.push_back(make("c" + std::to_string(i), p, float(i)));
  make("g", c[6], 1);
  SceneNode* other = make("Other", nullptr, 0);
  engine.step();
  for (int i : {1, 3, 6, 5}) engine.world().destroy(c[i]);
  engine.world().destroy(other);
  engine.step();
  // Each still under its parent, at its world place, when its onDestroy runs.
  std::vector<std::string> want = {"c1<P@12", "c3<P@16", "g<c6@24", "c6<P@22", "c5<P@20", "Other<-@0"};
  EXPECT_EQ(gSeen, want);
  EXPECT_EQ(namesOf(p->children()), (std::vector<std::string>{"c0", "c2", "c4", "c7"}));
  EXPECT_EQ(namesOf(engine.world().roots()), (std::vector<std::string>{"P"}));
  EXPECT_EQ(c[7]->siblingIndex(), 3);
  EXPECT_EQ(engine.world().nodeCount(), 5u);
}

TEST_F(DestroyBatchTest, ParentRemovedAtOnceWhileItsChildWaitsInTheBatch) {
  SceneNode* p = make("P", nullptr, 5);
  p->setLocalScale({2, 2, 2});
  SceneNode* x = make("X", p, 1);
  SceneNode* y = make("Y", nullptr, 0);
  SceneNode* z = make("Z", nullptr, 3);
  NodeRef pRef = p->ref();
  engine.step();
  // Y, going first, takes X's parent down at once and asks for Z: X keeps its world place
  // without a parent, and Z goes in the same frame.
  y->getComponent<Doomed>()->last = [&] {
    engine.world().destroyImmediate(pRef.get());
    engine.world().destroy(z);
  };
  engine.world().destroy(y);
  engine.world().destroy(x);
  engine.step();
  std::vector<std::string> want = {"Y<-@0", "P<-@5", "X<-@7", "Z<-@3"};
  EXPECT_EQ(gSeen, want);
  EXPECT_EQ(engine.world().nodeCount(), 0u);
  EXPECT_TRUE(engine.world().roots().empty());
}

// Counts the frames its routines run; each routine ends after `frames` resumes.
class Ticker : public Behaviour {
  VR_TYPE(Ticker, Behaviour)
 public:
  int ticks = 0;
  Routine tick(int frames) {
    for (int i = 0; i < frames; ++i) {
      co_await NextFrame{};
      ++ticks;
    }
  }
};

TEST_F(DestroyBatchTest, RoutinesDieWithTheirOwnerOnlyAndStopAffectsOnlyItsOwn) {
  World& w = engine.world();
  std::vector<Ticker*> t;
  std::vector<NodeRef> nodes;
  for (int i = 0; i < 4; ++i) {
    SceneNode* n = w.createNode("t" + std::to_string(i));
    nodes.push_back(n->ref());
    t.push_back(n->addComponent<Ticker>());
  }
  for (Ticker* k : t) k->startRoutine(k->tick(100));
  t[0]->startRoutine(t[0]->tick(1));  // ends by itself next frame
  t[3]->startRoutine(t[3]->tick(100));
  EXPECT_EQ(w.routineCount(), 6u);
  engine.step();
  EXPECT_EQ(w.routineCount(), 5u);  // the short one is gone
  w.destroy(nodes[1].get());
  engine.step();
  EXPECT_FALSE(nodes[1]);
  t[3]->stopAllRoutines();
  // Stopped routines leave the list at the next tick: t1's one and t3's two.
  EXPECT_EQ(w.routineCount(), 5u);
  engine.step();
  EXPECT_EQ(w.routineCount(), 2u);
  int before0 = t[0]->ticks, before2 = t[2]->ticks, before3 = t[3]->ticks;
  for (int i = 0; i < 3; ++i) engine.step();
  EXPECT_EQ(t[0]->ticks, before0 + 3);
  EXPECT_EQ(t[2]->ticks, before2 + 3);
  EXPECT_EQ(t[3]->ticks, before3);
  // Stopping one owner after the list was compacted still finds exactly its own.
  t[0]->stopAllRoutines();
  engine.step();
  EXPECT_EQ(w.routineCount(), 1u);
  EXPECT_EQ(t[2]->ticks, before2 + 4);
}

}  // namespace
}  // namespace vr
