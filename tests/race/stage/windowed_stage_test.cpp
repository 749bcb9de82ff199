// With a real window (under Xvfb in `make test`): the backdrop drawn in a frame is the video
// frame the camera was posed from in that frame, read back from the drawn picture.
#include <cstdlib>

#include "platform/image/image.h"
#include "platform/render/render_system.h"
#include "platform/window/windowed.h"
#include "tests/race/stage/stage_fixture.h"

namespace {

class WindowedStageTest : public StageTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: `make test` runs this under Xvfb";
    StageTest::SetUp();
    vr::WindowOptions o;
    o.width = 384;
    o.height = 512;
    o.capFrameRate = false;
    ASSERT_TRUE(vr::installWindowedRendering(*engine, o));
    rs = engine->system<vr::RenderSystem>();
  }

  // The clip's frame number as drawn over the whole screen (its eight blocks in 4 x 2).
  int drawnFrame() {
    vr::Image img = rs->renderImage(1);
    if (img.empty()) return -1;
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      int x = (bit % 4) * img.width() / 4 + img.width() / 8;
      int y = (bit / 4) * img.height() / 2 + img.height() / 4;
      if (img.pixel(x, y).r > 128) n |= 1 << bit;
    }
    return n;
  }

  vr::RenderSystem* rs = nullptr;
};

TEST_F(WindowedStageTest, TheDrawnBackdropIsTheFrameThePoseWasTakenFrom) {
  struct Case {
    double dt;
    float speed;
  } cases[] = {{1 / 60.0, 1.0f}, {1 / 60.0, 0.7f}, {1 / 3.0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " speed " << c.speed);
    clVideoStage* s = makeStage(twoKeyframes());
    ASSERT_TRUE(ready(s));
    s->Play();
    s->SetPlaybackSpeed(c.speed);
    setFrameTime(c.dt);
    int steps = 0;
    while (s->currentState == clVideoStage::eState::PLAYING && steps++ < 400) {
      frames(1);
      // Reading the picture back is slow under a software renderer: every fifth frame.
      if (steps % 5 == 0) ASSERT_EQ(drawnFrame(), std::min(s->playhead.frame, 89)) << "step " << steps;
    }
    const vr::VideoPlayerComponent::SyncStats& sync = s->videoPlayer->syncStats();
    EXPECT_EQ(sync.framesBehind, 0);
    EXPECT_GT(sync.framesChecked, 0);
    world().destroy(&s->node());
    frames(1);
  }
}

}  // namespace
