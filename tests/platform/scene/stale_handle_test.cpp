// Handles kept past the end of their world: slot numbers start again at 0 in every world, so
// only generations unique to the whole process keep an old handle from naming a new object.
#include <gtest/gtest.h>

#include "platform/loop/engine.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_node.h"

namespace vr {
namespace {

class Probe : public Behaviour {
  VR_TYPE(Probe, Behaviour)
};

std::unique_ptr<Engine> bareEngine() {
  EngineConfig cfg;
  cfg.installDefaultSystems = false;
  return std::make_unique<Engine>(cfg);
}

TEST(StaleHandleTest, HandlesOfADestroyedWorldNeverResolveInTheNext) {
  NodeRef oldNode;
  Ref<Probe> oldProbe;
  {
    auto first = bareEngine();
    SceneNode* n = first->world().createNode("old");
    oldNode = n;
    oldProbe = n->addComponent<Probe>();
    ASSERT_TRUE(oldNode);
    ASSERT_TRUE(oldProbe);
  }
  // The same slot numbers, taken in the same order, in a world made after the first is gone.
  auto second = bareEngine();
  SceneNode* fresh = second->world().createNode("new");
  Ref<Probe> freshProbe = fresh->addComponent<Probe>();
  ASSERT_EQ(NodeRef(fresh).index(), oldNode.index());
  EXPECT_EQ(oldNode.get(), nullptr);
  EXPECT_EQ(oldProbe.get(), nullptr);
  EXPECT_FALSE(oldNode == NodeRef(fresh));
  EXPECT_FALSE(oldProbe == freshProbe);
  EXPECT_EQ(freshProbe.get(), fresh->getComponent<Probe>());
}

TEST(StaleHandleTest, AReusedSlotGetsAGenerationNoEarlierHandleHeld) {
  auto engine = bareEngine();
  SceneNode* a = engine->world().createNode("a");
  NodeRef first = a;
  engine->world().destroy(a);
  engine->step();
  SceneNode* b = engine->world().createNode("b");
  ASSERT_EQ(NodeRef(b).index(), first.index());
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_EQ(NodeRef(b).get(), b);
}

}  // namespace
}  // namespace vr
