// The OpenGL renderer in a real window: a small scene drawn and read back from screenshots,
// pixel by pixel; uploads happen only when pictures change.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "platform/image/image_codec.h"
#include "platform/render/focus_blur.h"
#include "platform/render/frame_scene.h"
#include "platform/render/line_renderer.h"
#include "platform/render/overlay.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture.h"
#include "platform/render/video_backdrop.h"
#include "platform/text/text_label.h"
#include "platform/video/video_player.h"
#include "tests/platform/render/render_fixture.h"
#include "tests/platform/video/test_clip.h"
#include "tests/support/temp_dir.h"

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// Runs a function in every onUpdate (overlay calls and screenshots are made during a frame).
class EachFrame : public Behaviour {
  VR_TYPE(EachFrame, Behaviour)
 public:
  std::function<void()> fn;

 protected:
  void onUpdate() override {
    // Calling an empty std::function throws, so a painter with nothing set is skipped.
    if (fn) fn();
  }
};


const Rgba32 kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

class SceneTest : public WindowedRenderTest {
 protected:
  // A folder of this test's own inside its temporary folder.
  fs::path tempDir(const char* name) { return tmp.mkdir(name); }
  vrtest::TempDir tmp{"vr_render_"};
  // Places in pixels at scale 1: the box's near face is at distance 4, where one unit is 512 / (4
  // * tan 30) = 222 pixels, so it covers x 162 to 606 and y 290 to 734. The sprite is centred on
  // 384 - 250 = 134, 512 - 350 = 162 and is 100 pixels square. The sample points in the tests
  // below depend on these places.
  void buildScene() {
    raceCamera({0, 0, 1});
    menuCamera();
    box({0, 0, 5}, {2, 2, 2}, {1, 0, 0});
    sprite({-2.5f, -3.5f, 0}, {1, 1}, {0, 1, 0});
    painter = engine.world().createNode("Painter")->addComponent<EachFrame>();
    painter->fn = [] {
      // The fade is nearer (depth -10) than the white panel (0), so it covers it.
      Overlay::get().drawTexture({600, 800, 168, 224}, nullptr, Rgba::white(), 0);
      // Covers the right half of the screen, from x = 384, and halves the brightness there;
      // samples that need full colours must lie further left.
      Overlay::get().drawTexture({384, 0, 384, 1024}, nullptr, {0, 0, 0, 0.5f}, -10);
    };
  }
  // Null until buildScene has run.
  EachFrame* painter = nullptr;
};

TEST_F(SceneTest, ScreenshotShowsCamerasInDepthOrderThenTheOverlay) {
  buildScene();
  // The shots folder is not made here; the capture has to create it.
  fs::path file = tempDir("scene") / "shots" / "frame.png";
  bool asked = false;
  // Copied first and captured by value, because painter->fn is about to be replaced by the lambda
  // that calls it.
  auto paint = painter->fn;
  painter->fn = [&, paint] {
    paint();
    if (!asked) Screenshot::capture(file.string(), 1);
    asked = true;
  };
  engine.step();
  // Read straight after step(), so the file must be complete when that call returns.
  ImageResult shot = decodeImageFile(file.string());
  ASSERT_TRUE(shot.ok()) << shot.error;
  const Image& img = shot.image;
  ASSERT_EQ(img.width(), 768);
  ASSERT_EQ(img.height(), 1024);

  struct Probe {
    const char* what;
    float x, y;
    Rgba32 expected;
  };
  // The sprite spans x 84 to 184, so x = 80 is just outside it. Half black over 255 leaves 127.5,
  // which passes as 128 within the tolerance of 3.
  const Probe probes[] = {
      {"box in front of the race camera", 300, 512, kRed},
      {"race camera's clear colour", 40, 1000, kBlue},
      {"sprite of the menu camera over the race picture", 134, 162, kGreen},
      {"sprite edge is where its size says", 80, 162, kBlue},
      {"half fade over the clear colour", 700, 100, {0, 0, 128}},
      {"half fade over the box", 400, 512, {128, 0, 0}},
      {"fade at -10 covers the white panel at 0", 700, 900, {128, 128, 128}},
  };
  for (const Probe& p : probes)
    EXPECT_TRUE(near(at(img, p.x, p.y), p.expected)) << p.what << ": " << str(at(img, p.x, p.y));

  // Three times the resolution: the same picture, finer.
  Image big = rs->renderImage(3);
  ASSERT_EQ(big.width(), 768 * 3);
  ASSERT_EQ(big.height(), 1024 * 3);
  for (const Probe& p : probes)
    EXPECT_TRUE(near(at(big, p.x, p.y, 3), p.expected)) << "x3 " << p.what << ": " << str(at(big, p.x, p.y, 3));
}

TEST_F(SceneTest, OverlayOrderFollowsDepthNotCallOrder) {
  buildScene();
  painter->fn = [] {
    // Called nearest first: still drawn farthest first.
    Overlay::get().drawTexture({0, 0, 100, 100}, nullptr, {0, 1, 0, 1}, -10);
    Overlay::get().drawTexture({0, 0, 100, 100}, nullptr, {1, 0, 1, 1}, 5);
    Overlay::get().drawTexture({50, 50, 100, 100}, nullptr, {1, 1, 0, 1}, 0);
  };
  // The point (75, 75) lies in all three squares, while (120, 120) lies in the yellow one alone,
  // which spans 50 to 150.
  engine.step();
  Image img = rs->renderImage(1);
  EXPECT_TRUE(near(at(img, 20, 20), kGreen)) << str(at(img, 20, 20));
  EXPECT_TRUE(near(at(img, 75, 75), kGreen)) << "depth -10 over depth 0: " << str(at(img, 75, 75));
  EXPECT_TRUE(near(at(img, 120, 120), {255, 255, 0})) << str(at(img, 120, 120));
}

TEST_F(SceneTest, TexturesUploadOnceAndAgainOnlyAfterApply) {
  buildScene();
  auto tex = std::make_shared<Texture>(4, 4, Rgba32{255, 255, 0, 255});
  SpriteRenderer* s = sprite({-2.5f, 3.5f, 0}, {1, 1}, Rgba::white());
  s->texture = tex;
  engine.step();
  // The counter runs on from frame to frame, so later values are compared with this one and not
  // with zero.
  uint64_t first = rs->stats().textureUploads;
  for (int i = 0; i < 5; ++i) engine.step();
  EXPECT_EQ(rs->stats().textureUploads, first) << "unchanged pictures are not sent again";
  Image img = rs->renderImage(1);
  EXPECT_TRUE(near(at(img, 384 - 250, 512 + 350), {255, 255, 0}));

  tex->pixels().setPixel(0, 0, Rgba32{0, 0, 0, 255});
  engine.step();
  EXPECT_EQ(rs->stats().textureUploads, first) << "edits show only after apply()";
  tex->apply();
  engine.step();
  EXPECT_EQ(rs->stats().textureUploads, first + 1);
}

TEST_F(SceneTest, LabelsUploadOnlyWhenTheirTextChanges) {
  buildScene();
  SceneNode* n = engine.world().createNode("Label");
  n->setLayer(kUiLayer);
  n->setPosition({0, 2, 0});
  n->setLocalScale({0.02f, 0.02f, 1});
  auto* label = n->addComponent<TextLabel>();
  label->setText("GO");
  label->setFontSize(64);
  engine.step();
  uint64_t first = rs->stats().textUploads;
  EXPECT_GE(first, 1u);
  for (int i = 0; i < 4; ++i) engine.step();
  EXPECT_EQ(rs->stats().textUploads, first);
  label->setText("GO!");
  engine.step();
  EXPECT_EQ(rs->stats().textUploads, first + 1);
  // The text shows white where it sits: some bright pixels near the label's place.
  Image img = rs->renderImage(1);
  // The label sits at 512 + 200 = 712, the middle of this 100 pixel square. Green above 200 tells
  // white text from the red box and the blue clear colour. The fade halves white to 128 from x =
  // 384 on, so the count comes from the left half.
  int bright = 0;
  for (int y = 662; y < 762; ++y)
    for (int x = 334; x < 434; ++x)
      if (at(img, float(x), float(y)).g > 200) ++bright;
  EXPECT_GT(bright, 50);
}

TEST_F(SceneTest, FocusBlurSoftensTheEdgesAndKeepsTheCentre) {
  buildScene();
  // A sharp vertical edge: the box's left side and a thin box near the top-left corner.
  box({-1.5f, 1.8f, 5}, {0.4f, 0.4f, 0.4f}, {1, 1, 1});
  // This picture is taken before the blur is added and is the reference for both comparisons
  // below.
  engine.step();
  Image sharp = rs->renderImage(1);
  auto* blur = Camera::main()->node().addComponent<FocusBlur>();
  blur->size = 0.4f;
  blur->eyes = 30;
  engine.step();
  Image soft = rs->renderImage(1);
  EXPECT_EQ(sharp.pixel(384, 512), soft.pixel(384, 512)) << "the centre stays sharp";
  // Image::pixel counts rows from the top, so this is the top-left corner, where the small white
  // box covers about x 70 to 144 and y 142 to 216. Partial red together with some blue marks a mix
  // of the white box and the blue around it.
  int mixed = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      Rgba32 p = soft.pixel(x, y);
      if (p.r > 20 && p.r < 235 && p.b > 20) ++mixed;
    }
  EXPECT_GT(mixed, 200) << "the corner's edges blend";
  blur->setEnabled(false);
  engine.step();
  Image off = rs->renderImage(1);
  // Compared without a tolerance: a disabled blur must leave the whole picture identical.
  EXPECT_EQ(off.pixels(), sharp.pixels()) << "switched off: no effect";
}

TEST_F(SceneTest, LinesDrawInTheirColour) {
  buildScene();
  SceneNode* n = engine.world().createNode("Line");
  n->setLayer(kUiLayer);
  auto* line = n->addComponent<LineRenderer>();
  line->setPositions({{-3, 4, 0}, {3, 4, 0}});
  line->startWidth = line->endWidth = 0.2f;
  line->startColor = line->endColor = {1, 0, 1, 1};
  engine.step();
  Image img = rs->renderImage(1);
  // A height of 4 is 512 + 400 = 912 and a width of 0.2 is 20 pixels, so the line covers 902 to
  // 922. The second sample at 940 is clear of it, and x = 200 is clear of the fade.
  EXPECT_TRUE(near(at(img, 200, 912), {255, 0, 255})) << str(at(img, 200, 912));
  EXPECT_TRUE(near(at(img, 200, 940), kBlue)) << "a line is only as wide as it says";
}

// Writes a plain green clip of 0.3 s at 30 frames per second, about 9 frames, in the screen's 3:4
// shape. It needs an ffmpeg command with libx264 and returns false when the command fails.
bool makeClip(const std::string& path) {
  std::string cmd = "ffmpeg -v error -y -f lavfi -i color=c=0x00ff00:size=96x128:rate=30:duration=0.3 "
                    "-c:v libx264 -pix_fmt yuv420p '" + path + "'";
  return std::system(cmd.c_str()) == 0;
}

TEST_F(SceneTest, VideoBackdropUploadsOnlyNewFrames) {
  // buildScene is not used here: its fade would darken the sample at the centre.
  raceCamera({0, 0, 1});
  box({0, 0, 5}, {1, 1, 1}, {1, 0, 0});
  std::string clip = (tempDir("video") / "clip.mp4").string();
  ASSERT_TRUE(makeClip(clip));
  // This is the one owning pointer, so the reset further down destroys the player, and the
  // reference taken from it must not be used after that.
  auto owned = std::make_shared<VideoPlayer>();
  VideoPlayer& player = *owned;
  player.prepare(clip);
  // The order is wait, update, then step: a frame must be decoded before update can make it
  // current for drawing. The same order follows stepForward below.
  ASSERT_TRUE(player.waitForFrame(5.0));
  player.update(0);
  VideoBackdrop& b = VideoBackdrop::on(Camera::main()->node());
  b.setPlayer(owned);

  engine.step();
  EXPECT_EQ(rs->stats().videoUploads, 1u);
  for (int i = 0; i < 5; ++i) engine.step();
  EXPECT_EQ(rs->stats().videoUploads, 1u) << "the same frame is not sent again";
  Image img = rs->renderImage(1);
  Rgba32 bg = at(img, 40, 1000);
  // Lossy yuv420p video does not keep exact colours, so wide limits stand in for near().
  EXPECT_TRUE(bg.g > 200 && bg.r < 40 && bg.b < 40) << "the video fills the view: " << str(bg);
  EXPECT_TRUE(near(at(img, 384, 512), kRed)) << "the 3D scene draws over the video";

  player.stepForward();
  ASSERT_TRUE(player.waitForFrame(5.0));
  player.update(0);
  engine.step();
  EXPECT_EQ(rs->stats().videoUploads, 2u);
  owned.reset();  // the owner drops its player: the backdrop shows nothing and holds no pointer
  EXPECT_EQ(b.player(), nullptr);
  engine.step();
  EXPECT_EQ(rs->stats().videoUploads, 2u);
}

// A window the size of the virtual screen: its captures draw what the window shows.
class FullSizeSceneTest : public SceneTest {
 protected:
  WindowOptions windowOptions() const override {
    WindowOptions o = SceneTest::windowOptions();
    o.width = 768;
    o.height = 1024;
    return o;
  }
};

TEST_F(FullSizeSceneTest, VideoBackdropScaledOnceShowsThePictureTheGpuFilters) {
  // The clip's frames are black and white blocks: a sampling offset or a wrong scale shows
  // along every edge. The view is eight times the clip's size.
  raceCamera({0, 0, 1});
  const fs::path dir = testclip::makeClipFolder();
  ASSERT_FALSE(dir.empty()) << "the ffmpeg tool makes the clip";
  auto owned = std::make_shared<VideoPlayer>();
  owned->prepare((dir / "clip.mp4").string());
  owned->seekToFrame(45);  // 00101101: blocks of both colours side by side
  ASSERT_TRUE(owned->waitForFrame(5.0));
  owned->update(0);
  VideoBackdrop& b = VideoBackdrop::on(Camera::main()->node());
  b.setPlayer(owned);

  b.scaleOnce = false;
  engine.step();
  const Image filtered = rs->renderImage(1);
  b.scaleOnce = true;
  engine.step();
  const uint64_t uploads = rs->stats().videoUploads;
  for (int i = 0; i < 3; ++i) engine.step();
  const Image once = rs->renderImage(1);
  EXPECT_EQ(rs->stats().videoUploads, uploads) << "the scaled frame is made once, not per drawn frame or capture";

  ASSERT_EQ(once.width(), filtered.width());
  ASSERT_EQ(once.height(), filtered.height());
  int worst = 0, edges = 0;
  for (int y = 0; y < once.height(); ++y)
    for (int x = 0; x < once.width(); ++x) {
      const Rgba32 a = once.pixel(x, y), g = filtered.pixel(x, y);
      worst = std::max({worst, std::abs(a.r - g.r), std::abs(a.g - g.g), std::abs(a.b - g.b)});
      if (g.r > 40 && g.r < 215) ++edges;
    }
  EXPECT_GT(edges, 1000) << "the picture has filtered edges to compare";
  EXPECT_LE(worst, 2) << "the same picture, rounding aside";
  std::error_code ec;
  fs::remove_all(dir, ec);
}

TEST_F(SceneTest, CameraOverAnotherTestsDepthOnlyAgainstItsOwnMeshes) {
  // The race box is nearer its camera than the sprite is to the menu camera: the menu camera
  // starts from a cleared depth (or none at all), so its sprite covers the box; its own
  // opaque box, nearer than the sprite, still hides part of it.
  raceCamera({0, 0, 1});
  menuCamera();
  box({0, 0, 2}, {3, 3, 3}, {1, 0, 0});
  sprite({0, 0, 5}, {2, 2}, {0, 1, 0});
  const struct {
    const char* what;
    bool menuBox;
    float x, y;
    Rgba32 expected;
  } cases[] = {
      {"sprite over the race box", false, 384, 512, kGreen},
      {"sprite still over the box with a menu mesh elsewhere", true, 384, 560, kGreen},
      {"the menu's own nearer box hides the sprite", true, 384, 470, kBlue},
  };
  MeshRenderer* menuBox = nullptr;
  for (const auto& c : cases) {
    if (c.menuBox && !menuBox) {
      menuBox = box({0, -0.5f, 0}, {2, 0.5f, 1}, {0, 0, 1});
      menuBox->node().setLayer(kUiLayer);
    }
    engine.step();
    Image img = rs->renderImage(1);
    ASSERT_FALSE(img.empty());
    EXPECT_TRUE(near(at(img, c.x, c.y), c.expected)) << c.what << ": " << str(at(img, c.x, c.y));
  }
}

TEST_F(SceneTest, ASecondWindowKeepsItsOwnPicture) {
  // Frames of the engine's window and of a side window drawn in turn: each device switches to
  // its own context, so neither draws into the other.
  buildScene();
  WindowOptions wo;
  wo.title = "side";
  wo.width = 200;
  wo.height = 300;
  wo.capFrameRate = false;
  SideWindow side = openSideWindow(wo);
  ASSERT_TRUE(side.device);
  SceneNode* n = engine.world().createNode("SideCamera");
  auto* cam = n->addComponent<Camera>();
  cam->clearColor = {0, 1, 0};
  cam->setEnabled(false);  // the engine's own frames leave it out
  FrameScene scene;
  scene.cameras = {cam};
  for (int i = 0; i < 3; ++i) {
    engine.step();
    side.device->drawFrame(scene);
    side.window->swap();
  }
  Image mine = rs->renderImage(1), theirs = side.device->renderImage(scene, 1);
  ASSERT_FALSE(mine.empty());
  ASSERT_FALSE(theirs.empty());
  EXPECT_TRUE(near(at(mine, 300, 512), kRed)) << "the engine's box: " << str(at(mine, 300, 512));
  EXPECT_TRUE(near(at(theirs, 300, 512), kGreen)) << "the side window's clear: " << str(at(theirs, 300, 512));
}

}  // namespace
}  // namespace vr::test
