// The store-screenshot taker (numbering, the key's release after the frame's steps, the key
// from the development setting, a name that is no key) and the frame-time display (smoothing,
// text, place in the overlay), on a headless engine; and their switches for the console.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/render/overlay.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "services/dev_tools/dev_settings.h"
#include "services/dev_tools/dev_tools.h"
#include "services/dev_tools/fps_display.h"
#include "services/dev_tools/store_screenshots.h"
#include "services/register_types.h"
#include "tests/support/temp_dir.h"

namespace {

// Drives the screenshot taker and the frame-time display frame by frame on a new headless engine
// per test. Key events go into the shared input first and the next engine step acts on them, so a
// test pushes, steps, then looks. Results come back through the static screenshot counter, the
// captured log and the overlay's items. Counter, settings and input outlive an engine, so they are
// reset before and after each test.
class DevToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerServiceTypes();
    clTakeStoreScreenshots::DEBUG_storeScreenshotID = 0;
    clDevToolSettings::mReset();
    vr::logcfg::setStderr(false);
    vr::Files::setSaveFolder(save.str());
    engine = std::make_unique<vr::Engine>();
    vr::Input::get().reset();
  }
  void TearDown() override {
    engine.reset();
    vr::Input::get().reset();
    unsetenv("VELOCRUN_STORE_SCREENSHOT_KEY");
    clDevToolSettings::mReset();
    clTakeStoreScreenshots::DEBUG_storeScreenshotID = 0;
    vr::Files::setSaveFolder("");
    vr::logcfg::setStderr(true);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  clTakeStoreScreenshots* taker(const std::string& key) {
    auto c = std::make_unique<clTakeStoreScreenshots>();
    // Set before attaching, so the key is in place by the component's first frame. The move leaves
    // c empty, hence the pointer returned is the one attach gives back.
    c->key = key;
    return static_cast<clTakeStoreScreenshots*>(engine->world().createNode("Shots")->attach(std::move(c)));
  }
  void pressAndRelease(vr::Key k) {
    // Press and release get a frame each, because the screenshot is taken in the step after the
    // release.
    vr::Input::get().pushKey(k, true);
    frames(1);
    vr::Input::get().pushKey(k, false);
    frames(1);
  }
  // Captures asked for so far (headless, each is logged as skipped with its path).
  int captures(const std::string& file) const {
    return log.count("screenshot '" + save.str() + "/screenshots/" + file + "' skipped");
  }

  // Declared first, so it is destroyed last, after the engine and the log capture.
  vrtest::TempDir save{"vr_dev_tools_"};
  std::unique_ptr<vr::Engine> engine;
  vr::LogCapture log;
};

TEST_F(DevToolsTest, StoreScreenshotsAreNumberedWithTwoDigitsAtLeast) {
  struct Case {
    int32_t id;
    const char* name;
  };
  // Two digits are a minimum, not a limit: 9 is padded to 09, 10 fits as it is, and 123 keeps all
  // three.
  for (const Case& c : {Case{1, "screen_01.png"}, Case{9, "screen_09.png"}, Case{10, "screen_10.png"},
                        Case{11, "screen_11.png"}, Case{123, "screen_123.png"}})
    EXPECT_EQ(clTakeStoreScreenshots::mFileName(c.id), c.name);
}

TEST_F(DevToolsTest, ReleasingTheKeyTakesTheNextScreenshotAtThreeTimesTheScreen) {
  taker("a");
  frames(1);
  vr::Input::get().pushKey(vr::Key::A, true);
  frames(3);
  EXPECT_EQ(clTakeStoreScreenshots::DEBUG_storeScreenshotID, 0) << "holding the key takes nothing";
  vr::Input::get().pushKey(vr::Key::A, false);
  frames(1);
  EXPECT_EQ(clTakeStoreScreenshots::DEBUG_storeScreenshotID, 1);
  EXPECT_EQ(captures("screen_01.png"), 1);
  frames(5);
  EXPECT_EQ(clTakeStoreScreenshots::DEBUG_storeScreenshotID, 1) << "one release, one screenshot";

  pressAndRelease(vr::Key::B);
  EXPECT_EQ(clTakeStoreScreenshots::DEBUG_storeScreenshotID, 1) << "other keys take nothing";

  // The counter is raised before the file is named, so from 10 the next release makes
  // screen_11.png, not screen_10.png.
  clTakeStoreScreenshots::DEBUG_storeScreenshotID = 10;
  pressAndRelease(vr::Key::A);
  EXPECT_EQ(captures("screen_11.png"), 1);
  EXPECT_EQ(clTakeStoreScreenshots::cSCALE, 3);
}

TEST_F(DevToolsTest, TheKeyComesFromTheSettingUnlessTheComponentNamesOne) {
  // The variable must be set before the settings are reset and the taker is made; A then leaves
  // the counter at 0 and F5 moves it to 1.
  setenv("VELOCRUN_STORE_SCREENSHOT_KEY", "F5", 1);
  clDevToolSettings::mReset();
  taker("");
  frames(1);
  pressAndRelease(vr::Key::A);
  EXPECT_EQ(clTakeStoreScreenshots::DEBUG_storeScreenshotID, 0);
  pressAndRelease(vr::Key::F5);
  EXPECT_EQ(clTakeStoreScreenshots::DEBUG_storeScreenshotID, 1);

  unsetenv("VELOCRUN_STORE_SCREENSHOT_KEY");
  clDevToolSettings::mReset();
  EXPECT_EQ(clDevToolSettings::mStoreScreenshotKey(), "a") << "the default";
  EXPECT_EQ(clTakeStoreScreenshots::mKeyOf("a"), vr::Key::A);
  EXPECT_EQ(clTakeStoreScreenshots::mKeyOf("Num1"), vr::Key::Num1);
}

TEST_F(DevToolsTest, AKeyNameThatIsNoKeyIsSaidOnceAndTakesNothing) {
  taker("Banana");
  frames(1);
  EXPECT_EQ(log.count("WARNING: clTakeStoreScreenshots: \"Banana\" names no key"), 1);
  // Banana starts with B, so this press would raise the counter if a bad name were cut down to its
  // first letter.
  pressAndRelease(vr::Key::B);
  EXPECT_EQ(clTakeStoreScreenshots::DEBUG_storeScreenshotID, 0);
}

TEST_F(DevToolsTest, FrameTimeTextRoundsTheSmoothedTime) {
  struct Case {
    float dt;
    const char* text;
  };
  // 1/60 s is 16.667 ms and rounds up to 16.7, 1/30 s is 33.333 ms and rounds down to 33.3. A time
  // of 0 must give 0 fps instead of dividing by zero.
  for (const Case& c : {Case{1.0f / 60.0f, "16.7 ms (60 fps)"}, Case{0.05f, "50.0 ms (20 fps)"},
                        Case{1.0f / 30.0f, "33.3 ms (30 fps)"}, Case{0.0f, "0.0 ms (0 fps)"}})
    EXPECT_EQ(clFPS::mText(c.dt), c.text) << c.dt;
}

TEST_F(DevToolsTest, FrameTimeEasesTowardsTheFrameTimeAndDrawsInWhiteAtTheTopLeft) {
  clFPS* fps = engine->world().createNode("Fps")->addComponent<clFPS>();
  frames(1);
  // The smoothed time starts at 0 and moves a tenth of the remaining gap each frame, so one frame
  // of 1/60 s gives 0.1/60. After 201 frames the gap left is 0.9 to the power 201, practically
  // nothing.
  EXPECT_NEAR(fps->deltaTime, 0.1f / 60.0f, 1e-6f) << "a tenth of the gap per frame";
  frames(200);
  EXPECT_NEAR(fps->deltaTime, 1.0f / 60.0f, 1e-5f);
  // One item after 201 frames shows that labels are replaced each frame and do not pile up.
  const auto& items = vr::Overlay::get().items();
  ASSERT_EQ(items.size(), 1u);
  const vr::Overlay::Item& i = items[0];
  EXPECT_EQ(i.kind, vr::Overlay::Item::Label);
  EXPECT_EQ(i.text, "16.7 ms (60 fps)");
  EXPECT_EQ(i.fontSize, 20);  // 2 x 1024 / 100
  EXPECT_EQ(i.rect.x, 0);
  EXPECT_EQ(i.rect.w, 768);
  EXPECT_EQ(i.rect.h, 20);
  // y counts upwards from the bottom, so y + h is the label's upper edge: 904 + 20 = 924.
  EXPECT_EQ(i.rect.y + i.rect.h, 1024 - 100) << "100 units below the top";
  EXPECT_EQ(i.color, vr::Rgba(1, 1, 1, 1));
}

TEST_F(DevToolsTest, TheConsoleSwitchesTurnTheAidsOnAndOff) {
  EXPECT_FALSE(clDevTools::mFrameTimeShown());
  EXPECT_TRUE(clDevTools::mToggleFrameTime());
  EXPECT_TRUE(clDevTools::mFrameTimeShown());
  // A toggle only changes the state; the overlay follows once frames have run, here and after
  // switching off.
  frames(2);
  EXPECT_EQ(vr::Overlay::get().items().size(), 1u);
  EXPECT_FALSE(clDevTools::mToggleFrameTime());
  EXPECT_FALSE(clDevTools::mFrameTimeShown());
  frames(2);
  EXPECT_TRUE(vr::Overlay::get().items().empty());

  EXPECT_TRUE(clDevTools::mToggleStoreScreenshots());
  frames(1);
  pressAndRelease(vr::Key::A);
  EXPECT_EQ(captures("screen_01.png"), 1);
  EXPECT_FALSE(clDevTools::mToggleStoreScreenshots());
  frames(1);
  pressAndRelease(vr::Key::A);
  EXPECT_EQ(clTakeStoreScreenshots::DEBUG_storeScreenshotID, 1);

  // Works while the key-driven taker is off, and continues the same counter: 1 becomes 2.
  EXPECT_EQ(clDevTools::mTakeStoreScreenshotNow(), save.str() + "/screenshots/screen_02.png");
  EXPECT_NE(clDevTools::mRunScaleTest().find("bilinear ok"), std::string::npos);
}

}  // namespace
