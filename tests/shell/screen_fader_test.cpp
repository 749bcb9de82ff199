// Screen fader: timing by the scaled frame time (0.016 s steps while the time scale is 0),
// done and kill semantics, restarts, self-removal and what it draws on the overlay.
#include "platform/render/overlay.h"
#include "shell/screen_fader.h"
#include "shell_fixture.h"

namespace {

class ScreenFaderTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    vr::Overlay::get().clear();
  }
  // Calls mFade once per frame, as the boot loader and game manager do, until it answers
  // false; returns how many calls answered true.
  int runFade(vr::Rgba color, float from, float to, float duration, bool kill, int limit = 1000) {
    int trues = 0;
    while (clScreenFader::mFade(-10, color, from, to, duration, kill) && trues < limit) {
      ++trues;
      frames(1);
    }
    return trues;
  }
  // One frame, returning the overlay items it drew.
  std::vector<vr::Overlay::Item> drawnNextFrame() {
    vr::Overlay::get().clear();
    frames(1);
    return vr::Overlay::get().items();
  }
};

TEST_F(ScreenFaderTest, RunsForItsDurationInScaledFrameTimeOrFixedStepsWhilePaused) {
  struct Case {
    double frameTime;
    float timeScale;
    float duration;
    int frames;  // frames the fade answers true
  };
  const Case cases[] = {
      {1.0 / 60, 1.0f, 0.5f, 30},  // 1 -> 0 over half a second at 60 fps
      {1.0 / 60, 0.5f, 0.5f, 60},  // half-speed game time: twice as long
      {0.05, 1.0f, 1.0f, 20},
      {0.05, 0.0f, 1.0f, 63},  // paused: 0.016 s a frame, whatever the frame lasts
      {1.0 / 60, 0.0f, 1.0f, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dt " << c.frameTime << " scale " << c.timeScale);
    setFrameTime(c.frameTime);
    vr::Time::setTimeScale(c.timeScale);
    frames(1);
    const int trues = runFade(vr::Rgba::black(), 1, 0, c.duration, true);
    EXPECT_GE(trues, c.frames);
    EXPECT_LE(trues, c.frames + 1);  // float accumulation may need one step more
    EXPECT_EQ(clScreenFader::mCurrent()->mFind(-10), nullptr) << "killed by the call that answered false";
    frames(1);  // no fades left: the fader removes itself
    frames(1);
    EXPECT_EQ(clScreenFader::mCurrent(), nullptr);
    EXPECT_EQ(world().findByPath("/ScreenFader"), nullptr);
  }
}

TEST_F(ScreenFaderTest, AFadeKeptWhenDoneKeepsCoveringTheScreen) {
  EXPECT_GT(runFade(vr::Rgba::black(), 0, 1, 0.5f, false), 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(clScreenFader::mFade(-10, vr::Rgba::black(), 0, 1, 0.5f, false));

  const auto items = drawnNextFrame();
  ASSERT_EQ(items.size(), 1u);
  const auto& it = items[0];
  EXPECT_EQ(it.kind, vr::Overlay::Item::Texture);
  EXPECT_FLOAT_EQ(it.depth, -10.f);
  EXPECT_FLOAT_EQ(it.rect.x, 0.f);
  EXPECT_FLOAT_EQ(it.rect.y, 0.f);
  EXPECT_FLOAT_EQ(it.rect.w, 768.f);
  EXPECT_FLOAT_EQ(it.rect.h, 1024.f);
  EXPECT_EQ(it.color, vr::Rgba(1, 1, 1, 1));  // white tint at the fade's opacity
  ASSERT_NE(it.tex, nullptr);
  EXPECT_EQ(it.tex->width(), clScreenFader::cTEXTURE_WIDTH);
  EXPECT_EQ(it.tex->height(), clScreenFader::cTEXTURE_HEIGHT);
  EXPECT_EQ(it.tex->image().width() * it.tex->image().height(), clScreenFader::cTEXTURE_SIZE);
  ASSERT_NE(clScreenFader::mCurrent(), nullptr);
  EXPECT_EQ(clScreenFader::mCurrent()->mFind(-10)->pSate, clScreenFader::enFadeState::Done);
}

TEST_F(ScreenFaderTest, DrawsTheCurrentOpacityAndNothingOnceTransparent) {
  ASSERT_TRUE(clScreenFader::mFade(-10, vr::Rgba::black(), 1, 0, 0.5f, false));
  frames(1);  // the fader starts and takes its first step
  auto items = drawnNextFrame();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_NEAR(items[0].color.a, 1.f - 2.f / 30.f, 1e-4f);
  EXPECT_EQ(runFade(vr::Rgba::black(), 1, 0, 0.5f, false) > 0, true);
  EXPECT_TRUE(drawnNextFrame().empty()) << "a done fade at opacity 0 draws nothing";
}

TEST_F(ScreenFaderTest, RestartAtAUsedDepthKeepsTheOldColourAndOpacity) {
  const vr::Rgba red(1, 0, 0, 1);
  ASSERT_TRUE(clScreenFader::mFade(-10, red, 0, 1, 1.0f, false));
  frames(30);
  clScreenFader* fader = clScreenFader::mCurrent();
  const clScreenFader::stFade before = *fader->mFind(-10);
  ASSERT_GT(before.pGUI.pAlpha.pCurrent, 0.4f);

  EXPECT_TRUE(clScreenFader::mFade(-10, vr::Rgba::black(), 1, 0, 0.5f, false));
  const clScreenFader::stFade& after = *fader->mFind(-10);
  EXPECT_EQ(after.pTexture, before.pTexture) << "the old colour stays";
  EXPECT_FLOAT_EQ(after.pGUI.pAlpha.pCurrent, before.pGUI.pAlpha.pCurrent);
  EXPECT_FLOAT_EQ(after.pTime, 0.f);
  EXPECT_EQ(after.pSate, clScreenFader::enFadeState::Fading);
  EXPECT_EQ(fader->pFadeList.size(), 1u);
  EXPECT_EQ(fader->pTextureList.size(), 1u);
  EXPECT_EQ(vr::Rgba32(255, 0, 0, 255), after.pTexture->image().pixel(64, 64));
}

TEST_F(ScreenFaderTest, FadesAtOtherDepthsAreSeparateAndShareColourTextures) {
  ASSERT_TRUE(clScreenFader::mFade(-10, vr::Rgba::black(), 0, 1, 0.5f, false));
  ASSERT_TRUE(clScreenFader::mFade(-3, vr::Rgba::black(), 0, 1, 1.0f, false));
  ASSERT_TRUE(clScreenFader::mFade(-4, vr::Rgba(0, 0, 1, 1), 0, 1, 1.0f, false));
  clScreenFader* fader = clScreenFader::mCurrent();
  EXPECT_EQ(fader->pFadeList.size(), 3u);
  EXPECT_EQ(fader->pTextureList.size(), 2u);

  clScreenFader::mFadeKill(-3);
  clScreenFader::mFadeKill(-99);  // no such fade: nothing
  EXPECT_EQ(fader->mFind(-3), nullptr);
  ASSERT_NE(fader->mFind(-10), nullptr);
  ASSERT_NE(fader->mFind(-4), nullptr);
}

TEST_F(ScreenFaderTest, AFadeBetweenEqualOpacitiesEndsWhenItsTimeIsUp) {
  const int trues = runFade(vr::Rgba::black(), 1, 1, 0.5f, true, 200);
  EXPECT_GE(trues, 30);
  EXPECT_LE(trues, 31);
}

TEST_F(ScreenFaderTest, NothingAdvancesBeforeTheFadersFirstFrame) {
  ASSERT_TRUE(clScreenFader::mFade(-10, vr::Rgba::black(), 1, 0, 0.5f, false));
  const clScreenFader::stFade* f = clScreenFader::mCurrent()->mFind(-10);
  EXPECT_FALSE(clScreenFader::mCurrent()->pEnabled);
  EXPECT_FLOAT_EQ(f->pTime, 0.f);
  EXPECT_FLOAT_EQ(f->pGUI.pAlpha.pCurrent, 1.f);
}

}  // namespace
