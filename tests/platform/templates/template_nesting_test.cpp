// Nested template instances: a node with "template" is built from that template, the outer
// node's keys override its root, references resolve inside each clone both ways, and
// cycles or chains nested too deep are refused naming the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/templates/template_data.h"
#include "tests/platform/templates/template_test_types.h"

namespace vr {
namespace {

using tpltest::TestRig;
using tpltest::TestSensor;

class TemplateNestingTest : public ::testing::Test {
 protected:
  void SetUp() override { tpltest::useFixtures(); }
  void TearDown() override {
    TemplateStore::global().setRoot("");
    Layers::reset();
  }
  static EngineConfig cfg() {
    EngineConfig c;
    c.installDefaultSystems = false;
    return c;
  }
  Engine engine{cfg()};
};

// The sensors of a node, in component order.
std::vector<TestSensor*> sensorsOf(SceneNode* n) {
  std::vector<TestSensor*> out;
  if (n) n->getComponents(out);
  return out;
}

// Checks every reference of one clone of "Nested/Car" against that clone's own nodes.
void expectCarWiredToItself(SceneNode* car) {
  ASSERT_NE(car, nullptr);
  SceneNode* front = car->find("Front");
  ASSERT_NE(front, nullptr);
  // Outer keys override the nested root; its children and components stay, outer ones follow.
  EXPECT_EQ(front->tag(), "Finish");
  EXPECT_FLOAT_EQ(front->localPosition().z, 2.f);
  ASSERT_EQ(front->componentCount(), 2u);
  auto* axleRig = dynamic_cast<TestRig*>(front->component(0));
  auto* added = dynamic_cast<TestSensor*>(front->component(1));
  ASSERT_TRUE(axleRig && added);
  ASSERT_EQ(front->childCount(), 3u);
  EXPECT_EQ(front->child(2)->name(), "Extra");

  SceneNode* left = front->find("Left");
  SceneNode* right = front->find("Right");
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->tag(), "Wheel");  // kept from the wheel's root
  EXPECT_FLOAT_EQ(left->localPosition().x, -1.f);
  EXPECT_FALSE(right->activeSelf());

  // References inside a nested template resolve against its own root, at every level.
  for (SceneNode* wheel : {left, right}) {
    auto s = sensorsOf(wheel);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_FLOAT_EQ(s[0]->range, 2.f);
    EXPECT_EQ(s[0]->owner.get(), wheel->find("Hub"));
  }
  EXPECT_EQ(axleRig->body.get(), left->find("Hub"));
  EXPECT_EQ(axleRig->sensor.get(), sensorsOf(right)[0]);
  EXPECT_EQ(axleRig->bodyAtCreate, "Hub");  // wired before onCreate
  // References from outside reach into the instances by path.
  auto* carRig = car->getComponent<TestRig>();
  ASSERT_NE(carRig, nullptr);
  EXPECT_EQ(carRig->frontLeft.get(), left->find("Hub"));
  EXPECT_EQ(carRig->sensor.get(), sensorsOf(left)[0]);
  EXPECT_FLOAT_EQ(added->range, 7.f);
  EXPECT_EQ(added->owner.get(), right);
  // An instance without a name keeps its template root's.
  SceneNode* spare = car->find("Wheel");
  ASSERT_NE(spare, nullptr);
  EXPECT_EQ(sensorsOf(spare)[0]->owner.get(), spare->find("Hub"));
}

TEST_F(TemplateNestingTest, NestedTwiceResolvesReferencesBothWaysAndClonesShareNothing) {
  NodeTemplate t("Nested/Car");
  SceneNode* a = instantiate(t);
  SceneNode* b = instantiate(t, nullptr, {10, 0, 0}, Quat());
  {
    SCOPED_TRACE("first clone");
    expectCarWiredToItself(a);
  }
  {
    SCOPED_TRACE("second clone");
    expectCarWiredToItself(b);
  }
  ASSERT_TRUE(a && b);
  EXPECT_EQ(engine.world().nodeCount(), 2u * 9u);
  EXPECT_NE(a->getComponent<TestRig>()->sensor.get(), b->getComponent<TestRig>()->sensor.get());
  EXPECT_NE(a->find("Front/Left/Hub"), b->find("Front/Left/Hub"));
  // Destroying one clone leaves the other whole.
  engine.world().destroy(a);
  engine.step();
  SCOPED_TRACE("survivor");
  expectCarWiredToItself(b);
}

TEST_F(TemplateNestingTest, NestedTemplateWorksAloneAsItDoesNestedAndIsLoadedOnce) {
  TemplateStore& store = TemplateStore::global();
  SceneNode* axle = instantiate(NodeTemplate("Nested/Axle"));
  ASSERT_NE(axle, nullptr);
  auto* rig = axle->getComponent<TestRig>();
  EXPECT_EQ(rig->body.get(), axle->find("Left/Hub"));
  EXPECT_EQ(rig->sensor.get(), sensorsOf(axle->find("Right"))[0]);

  auto car = store.load("Nested/Car");
  ASSERT_NE(car, nullptr);
  // The car holds the store's own cached axle and wheel, not copies read again.
  auto axleData = store.load("Nested/Axle");
  auto wheelData = store.load("Nested/Wheel");
  EXPECT_EQ(car->nested.size(), 2u);
  EXPECT_NE(std::find(car->nested.begin(), car->nested.end(), axleData), car->nested.end());
  EXPECT_NE(std::find(car->nested.begin(), car->nested.end(), wheelData), car->nested.end());
  EXPECT_EQ(car->nesting, 3);
  EXPECT_EQ(car->nodes[1].instanceOf, "Nested/Axle");
}

TEST_F(TemplateNestingTest, SceneRootsMayBeInstances) {
  auto roots = loadScene("Nested/Garage");
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name(), "Parked");
  EXPECT_FLOAT_EQ(roots[0]->localPosition().x, 5.f);
  SCOPED_TRACE("scene instance");
  expectCarWiredToItself(roots[0]);
}

TEST_F(TemplateNestingTest, CycleThroughTwoFilesIsRefusedByEachNamingItsFile) {
  TemplateStore& store = TemplateStore::global();
  LogCapture log;
  std::string error;
  EXPECT_EQ(store.load("Bad/CycleA", &error), nullptr);
  EXPECT_EQ(error, store.fileOf("Bad/CycleA") + ": node 'A/ToB': template 'Bad/CycleB' does not load");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0], "ERROR: " + store.fileOf("Bad/CycleB") +
                                ": node 'B/ToA': template 'Bad/CycleA' nests itself "
                                "(Bad/CycleA -> Bad/CycleB -> Bad/CycleA)");
  // Both failures are cached: asking again logs nothing.
  EXPECT_EQ(store.load("Bad/CycleB"), nullptr);
  EXPECT_EQ(instantiate(NodeTemplate("Bad/CycleA")), nullptr);
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(engine.world().nodeCount(), 0u);
}

TEST_F(TemplateNestingTest, BrokenNestedTemplateFailsTheOuterOneToo) {
  TemplateStore& store = TemplateStore::global();
  LogCapture log;
  std::string error;
  EXPECT_EQ(store.load("Bad/NestedBroken", &error), nullptr);
  EXPECT_EQ(error, store.fileOf("Bad/NestedBroken") + ": node 'Crate/Lid': template 'Bad/WrongType' does not load");
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_NE(log.lines()[0].find("TestRig.speed: expected a number"), std::string::npos) << log.lines()[0];
}

// A chain Chain/T0 -> Chain/T1 -> ... of `count` templates, each nesting the next.
void putChain(int count) {
  for (int i = 0; i < count; ++i) {
    std::string next = i + 1 < count ? ", \"children\": [{\"name\": \"N\", \"template\": \"Chain/T" + std::to_string(i + 1) + "\"}]" : "";
    TemplateStore::global().putText("Chain/T" + std::to_string(i), "{\"name\": \"T" + std::to_string(i) + "\"" + next + "}");
  }
}

TEST_F(TemplateNestingTest, ChainLongerThanTheLimitIsRefusedWhicheverLoadsFirst) {
  TemplateStore& store = TemplateStore::global();
  const int limit = TemplateStore::kMaxNesting;
  putChain(limit + 1);
  LogCapture log;
  std::string error;
  // From the top: the outermost is refused, and that does not stick to the ones below it.
  EXPECT_EQ(store.load("Chain/T0", &error), nullptr);
  EXPECT_EQ(error.rfind(store.fileOf("Chain/T0") + ": node 'T0/N': ", 0), 0u) << error;
  EXPECT_NE(error.find("nested deeper than " + std::to_string(limit)), std::string::npos) << error;
  EXPECT_EQ(log.lines().size(), 1u);  // the ones below were not at fault
  auto t1 = store.load("Chain/T1");
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1->nesting, limit);
  EXPECT_NE(instantiate(NodeTemplate("Chain/T1")), nullptr);

  // From the bottom: every one below loads from the cache, the top one is still refused.
  store.clear();
  for (int i = limit; i >= 1; --i) ASSERT_NE(store.load("Chain/T" + std::to_string(i)), nullptr) << i;
  EXPECT_EQ(store.load("Chain/T0", &error), nullptr);
  EXPECT_NE(error.find("nested deeper than " + std::to_string(limit)), std::string::npos) << error;
}

TEST_F(TemplateNestingTest, NodeLevelsCountThroughInstances) {
  TemplateStore& store = TemplateStore::global();
  const int limit = TemplateStore::kMaxNodeDepth;
  // A template exactly `limit - 1` levels tall nested one level down fits; two levels down not.
  std::string tall = "{\"name\": \"L\"}";
  for (int i = 1; i < limit - 1; ++i) tall = "{\"name\": \"L\", \"children\": [" + tall + "]}";
  store.putText("Tall/Column", tall);
  store.putText("Tall/Fits", "{\"name\": \"Top\", \"children\": [{\"name\": \"C\", \"template\": \"Tall/Column\"}]}");
  store.putText("Tall/TooTall", "{\"name\": \"Top\", \"children\": [{\"name\": \"Mid\", \"children\": "
                                "[{\"name\": \"C\", \"template\": \"Tall/Column\"}]}]}");
  auto fits = store.load("Tall/Fits");
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(fits->depth, limit);
  LogCapture log;
  std::string error;
  EXPECT_EQ(store.load("Tall/TooTall", &error), nullptr);
  EXPECT_EQ(error, store.fileOf("Tall/TooTall") + ": node 'Top/Mid/C': nodes nested deeper than " +
                       std::to_string(limit) + " levels (through template 'Tall/Column')");
}

// Tall/P0 -> Tall/P1 -> ...: `count` templates `levels` tall, each nesting the next at its
// bottom node ("n/n/.../N").
void putTallChain(int count, int levels) {
  for (int i = 0; i < count; ++i) {
    std::string node = i + 1 < count ? "{\"name\": \"N\", \"template\": \"Tall/P" + std::to_string(i + 1) + "\"}"
                                     : std::string("{\"name\": \"N\"}");
    for (int l = 1; l < levels; ++l) node = "{\"name\": \"n\", \"children\": [" + node + "]}";
    TemplateStore::global().putText("Tall/P" + std::to_string(i), node);
  }
}

TEST_F(TemplateNestingTest, NodeLevelsOfAWholeChainCountTogether) {
  TemplateStore& store = TemplateStore::global();
  const int limit = TemplateStore::kMaxNodeDepth;
  const int levels = 20, count = TemplateStore::kMaxNesting;  // each short, together far too tall
  putTallChain(count, levels);
  LogCapture log;
  std::string error;
  EXPECT_EQ(store.load("Tall/P0", &error), nullptr);
  std::string instance;
  for (int l = 1; l < levels; ++l) instance += "n/";
  EXPECT_EQ(error, store.fileOf("Tall/P0") + ": node '" + instance + "N': nodes nested deeper than " +
                       std::to_string(limit) + " levels (through template 'Tall/P1')");
  EXPECT_EQ(log.lines().size(), 1u);  // the ones below were not at fault
  EXPECT_EQ(store.load("Tall/P0"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  // A tail of the chain that fits still loads and clones.
  const int fits = count - 1 - (limit - levels) / (levels - 1);
  auto tail = store.load("Tall/P" + std::to_string(fits));
  ASSERT_NE(tail, nullptr) << fits;
  EXPECT_LE(tail->depth, limit);
  EXPECT_NE(instantiate(NodeTemplate("Tall/P" + std::to_string(fits))), nullptr);
  EXPECT_EQ(store.load("Tall/P" + std::to_string(fits - 1)), nullptr);
}

}  // namespace
}  // namespace vr
