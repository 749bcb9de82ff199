// A landscape window: the portrait screen is drawn scaled down and centred, with bars at the
// sides, as read back from the window's own pixels (not from a screenshot, which never has bars).
#include <epoxy/gl.h>

#include <functional>
#include <vector>

#include "platform/render/debug_ui.h"
#include "platform/render/overlay.h"
#include "platform/window/sdl_window_backend.h"
#include "tests/platform/render/render_fixture.h"

namespace vr::test {
namespace {

// Draws the overlay marks every frame (overlay calls are made during a frame).
class LetterboxPainter : public Behaviour {
  VR_TYPE(LetterboxPainter, Behaviour)
 public:
  std::function<void()> fn;

 protected:
  void onUpdate() override {
    if (fn) fn();
  }
};

class LandscapeWindowTest : public WindowedRenderTest {
 protected:
  WindowOptions windowOptions() const override {
    WindowOptions o;
    o.width = 1024;
    o.height = 600;
    o.capFrameRate = false;
    return o;
  }
  // Draws one frame and reads the window's picture as it is about to be shown (the debug
  // interface's callbacks run after the frame is drawn, before it is presented). Rows run
  // bottom-up, as GL reads them.
  Image windowPixels(int& w, int& h) {
    auto& backend = static_cast<SdlWindowBackend&>(engine.backend());
    backend.window().drawableSize(w, h);
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    DebugUi::Id id = DebugUi::add([&] {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    });
    engine.step();
    DebugUi::remove(id);
    return Image::fromRgba8(w, h, std::move(px));
  }
};

TEST_F(LandscapeWindowTest, ScreenIsCentredAndScaledBetweenSideBars) {
  raceCamera({0, 0, 1});
  struct Corner {
    ScreenRect rect;
    Rgba color;
  };
  // Marks in two opposite corners of the virtual screen, 100 units square.
  const Corner corners[] = {{{0, 0, 100, 100}, {1, 0, 0, 1}}, {{668, 924, 100, 100}, {0, 1, 0, 1}}};
  auto* painter = engine.world().createNode("Painter")->addComponent<LetterboxPainter>();
  painter->fn = [&] {
    for (const Corner& c : corners) Overlay::get().drawTexture(c.rect, nullptr, c.color, 0);
  };
  int w = 0, h = 0;
  Image img = windowPixels(w, h);
  ASSERT_EQ(w, 1024);
  ASSERT_EQ(h, 600);
  // Height fills the window; 600 * 768 / 1024 = 450 wide, (1024 - 450) / 2 = 287 from the left.
  auto px = [&](int x, int y) { return img.pixel(x, y); };  // y from the bottom
  int barInk = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x < 287 || x >= 737) && !near(px(x, y), {0, 0, 0}, 0)) ++barInk;
  EXPECT_EQ(barInk, 0) << "the side bars are black";

  const struct {
    const char* what;
    int x, y;
    Rgba32 expected;
  } probes[] = {
      {"screen's left edge", 287, 300, {0, 0, 255}},
      {"screen's right edge", 736, 300, {0, 0, 255}},
      {"bottom-left mark at the window's bottom-left of the screen", 289, 2, {255, 0, 0}},
      {"bottom-left mark scaled: 100 units are 58.6 pixels", 287 + 56, 56, {255, 0, 0}},
      {"past the bottom-left mark", 287 + 61, 30, {0, 0, 255}},
      {"top-right mark", 734, 597, {0, 255, 0}},
      {"top-right mark scaled", 737 - 57, 600 - 57, {0, 255, 0}},
      {"below the top-right mark", 720, 600 - 62, {0, 0, 255}},
      {"centre", 512, 300, {0, 0, 255}},
  };
  for (const auto& p : probes) EXPECT_TRUE(near(px(p.x, p.y), p.expected)) << p.what << ": " << str(px(p.x, p.y));

  // A screenshot of the same frame is the whole screen at full size, bars left out.
  Image shot = rs->renderImage(1);
  ASSERT_EQ(shot.width(), 768);
  EXPECT_TRUE(near(at(shot, 50, 50), {255, 0, 0}));
  EXPECT_TRUE(near(at(shot, 150, 50), {0, 0, 255}));
}

}  // namespace
}  // namespace vr::test
