// Destroying nodes in a steady frame hands their slots back without allocating: the free
// lists already have room for every slot the world has handed out.
#include <gtest/gtest.h>

#include <vector>

#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"
#include "tests/support/alloc_counter.h"

namespace vr {
namespace {

class Idle : public Behaviour {
  VR_TYPE(Idle, Behaviour)
};

TEST(SlotReuseTest, DestroyingNodesOneFrameAtATimeAllocatesNothing) {
  EngineConfig cfg;
  cfg.installDefaultSystems = false;
  Engine engine(cfg);
  std::vector<SceneNode*> nodes;
  // Enough that the slot tables grow several times past their first capacity.
  for (int i = 0; i < 100; ++i) {
    nodes.push_back(engine.world().createNode("n"));
    nodes.back()->addComponent<Idle>();
  }
  engine.step();
  engine.step();

  vrtest::AllocationCount count;
  for (SceneNode* n : nodes) {
    engine.world().destroy(n);
    engine.step();
  }
  EXPECT_EQ(count.count(), 0u);
  EXPECT_EQ(engine.world().nodeCount(), 0u);
}

}  // namespace
}  // namespace vr
