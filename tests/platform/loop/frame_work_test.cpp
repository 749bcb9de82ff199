// The engine's frame figures: a frame's work is its time less what the backend spent waiting
// for the frame's slot, so a capped windowed run reports what its frames cost.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/loop/backend.h"
#include "platform/loop/engine.h"

namespace vr {
namespace {

// Waits `waitMs` at the end of every frame and says so, as a frame cap does.
class WaitingBackend final : public Backend {
 public:
  explicit WaitingBackend(double waitMs) : waitMs_(waitMs) {}
  double beginFrame() override { return 1.0 / 60; }
  void endFrame() override {
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(waitMs_));
    wait_ = waitMs_ / 1e3;
  }
  double lastWaitSeconds() const override { return wait_; }

 private:
  double waitMs_;
  double wait_ = 0;
};

TEST(FrameWorkTest, WorkLeavesOutTheWaitForTheFrameSlot) {
  EngineConfig cfg;
  cfg.installDefaultSystems = false;
  Engine engine(cfg);
  engine.setBackend(std::make_unique<WaitingBackend>(8));
  for (int i = 0; i < 10; ++i) engine.step();
  const auto& frames = engine.frameMillis();
  const auto& work = engine.workMillis();
  ASSERT_EQ(frames.size(), 10u);
  ASSERT_EQ(work.size(), 10u);
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_GE(frames[i], 8.0f);
    EXPECT_NEAR(work[i], frames[i] - 8.0f, 1e-3f);
  }
}

}  // namespace
}  // namespace vr
