// The physics library's allocator: the library's blocks come from the pool, and a scene whose
// bodies keep moving stops taking memory from malloc once it has reached its peak.
#include <gtest/gtest.h>

#include "platform/physics/physics_pool.h"
#include "tests/platform/physics/physics_test_support.h"

namespace vr::phystest {
namespace {

class PhysicsPoolTest : public PhysicsTest {};

TEST_F(PhysicsPoolTest, MovingBodiesStopTakingMemoryOnceThePeakIsReached) {
  // Triggers that cross each other and jump far every frame: the broadphase trees move their
  // leaves, and pairs start and end, each frame.
  std::vector<SceneNode*> boxes;
  for (int i = 0; i < 24; ++i) {
    SceneNode* n = node("Box" + std::to_string(i), {float(i % 6), 0, float(i / 6) * 3}, i % 2 ? "Enemy" : "Player");
    box(n, {1, 1, 1}, true);
    boxes.push_back(n);
  }
  auto move = [&](int frame) {
    for (size_t i = 0; i < boxes.size(); ++i) {
      float phase = float((frame * 7 + int(i) * 13) % 40);
      boxes[i]->setPosition({float(i % 6) * 1.5f, 0, phase * (i % 2 ? 1.0f : -1.0f)});
    }
  };
  const uint64_t before = bullet::poolMallocs();
  for (int f = 0; f < 120; ++f) {
    move(f);
    engine.step();
  }
  const uint64_t warm = bullet::poolMallocs();
  EXPECT_GT(warm, before) << "the library's blocks do not come from the pool";
  for (int f = 120; f < 600; ++f) {
    move(f);
    engine.step();
  }
  EXPECT_EQ(bullet::poolMallocs(), warm);
}

}  // namespace
}  // namespace vr::phystest
