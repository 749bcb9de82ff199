// The colour fader: targets, fades with and without lerpRgb, styles, the state bookkeeping of
// the set commands, and the log line for a node with nothing to fade.
#include "ui/menu_color_fader.h"
#include "platform/render/sprite_renderer.h"
#include "platform/text/text_label.h"
#include "toolkit_fixture.h"

namespace {

using STATE = clMenuColorFader::STATE;
using STYLE = clMenuColorFader::STYLE;

class FaderTest : public ToolkitTest {
 protected:
  // A sprite (or a label) and its fader; out = (1, 0, 0, 0), in = (0, 0, 1, 1), 0.5 s fades.
  clMenuColorFader* makeFader(bool lerpRgb, STYLE style = STYLE::STYLE_DEFAULT, bool label = false,
                              STATE initial = STATE::STATE_IDLE) {
    n = node("Faded");
    if (label)
      text = n->addComponent<vr::TextLabel>();
    else
      sprite = n->addComponent<vr::SpriteRenderer>();
    return attach<clMenuColorFader>(n, [&](clMenuColorFader& f) {
      f.fadedOutColor = {1, 0, 0, 0};
      f.fadedInColor = {0, 0, 1, 1};
      f.lerpRgb = lerpRgb;
      f.style = style;
      f.initialState = initial;
      f.interpolationTime = 0.5f;
    });
  }
  // Reads the sprite whenever one is set, so a stale sprite pointer would hide the label. A test
  // that changes from one to the other has to clear both pointers before makeFader.
  vr::Rgba color() const { return sprite ? sprite->color : text->color(); }
  vr::SceneNode* n = nullptr;
  vr::SpriteRenderer* sprite = nullptr;
  vr::TextLabel* text = nullptr;
};

TEST_F(FaderTest, AnUnconfiguredFaderFadesInAsSoonAsItExists) {
  n = node("Faded");
  sprite = n->addComponent<vr::SpriteRenderer>();
  clMenuColorFader* f = attach<clMenuColorFader>(n);
  // Checked before a frame has run: the faded-out colour must already be on the sprite when attach
  // returns, or the node would flash at full opacity.
  EXPECT_EQ(color(), vr::Rgba(1, 1, 1, 0));
  frames(61);
  EXPECT_EQ(color(), vr::Rgba(1, 1, 1, 1));
  EXPECT_TRUE(f->IsIdle());
  EXPECT_EQ(f->previousState, STATE::STATE_FADE_IN);
}

TEST_F(FaderTest, OnlyAlphaMovesWithoutLerpRgb) {
  struct Case {
    bool lerpRgb;
    bool label;
    vr::Rgba half;  // colour half way through a fade-in
  };
  // Without lerpRgb the red, green and blue of the target apply from the start and alpha alone is
  // half way, giving (0, 0, 1, 0.5). With it each channel is blended, so (1, 0, 0, 0) to (0, 0, 1,
  // 1) is (0.5, 0, 0.5, 0.5) at the middle.
  const Case cases[] = {{false, false, {0, 0, 1, 0.5f}}, {true, false, {0.5f, 0, 0.5f, 0.5f}}, {false, true, {0, 0, 1, 0.5f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "lerpRgb " << c.lerpRgb << " label " << c.label);
    sprite = nullptr;
    text = nullptr;
    clMenuColorFader* f = makeFader(c.lerpRgb, STYLE::STYLE_DEFAULT, c.label);
    f->FadeIn(false);
    // 15 frames of 1/60 s are 0.25 s, half of the fade. The 16 further frames below make 31, one
    // more than the 30 it takes.
    frames(15);
    EXPECT_NEAR(color().r, c.half.r, 0.02f);
    EXPECT_NEAR(color().g, c.half.g, 0.02f);
    EXPECT_NEAR(color().b, c.half.b, 0.02f);
    EXPECT_NEAR(color().a, c.half.a, 0.02f);
    frames(16);
    EXPECT_EQ(color(), vr::Rgba(0, 0, 1, 1));
    EXPECT_TRUE(f->IsIdle());
    world().destroyImmediate(n);
  }
}

TEST_F(FaderTest, StylesAfterTheFirstFade) {
  clMenuColorFader* once = makeFader(true, STYLE::STYLE_LOOP_ONCE);
  // Starts from the faded-in colour so that the fade-out is the first leg and the automatic return
  // ends where it began.
  once->SetFadedIn();
  once->FadeOut(false);
  frames(30);  // a fade writes its end colour in its last frame
  EXPECT_EQ(color(), vr::Rgba(1, 0, 0, 0));
  EXPECT_FALSE(once->IsIdle());
  frames(30);
  EXPECT_EQ(color(), vr::Rgba(0, 0, 1, 1)) << "there and back once";
  EXPECT_TRUE(once->IsIdle());
  world().destroyImmediate(n);

  clMenuColorFader* loop = makeFader(true, STYLE::STYLE_LOOP);
  loop->FadeIn(false);
  for (int leg = 0; leg < 4; ++leg) {
    // 31 frames are longer than one 0.5 s leg, so each pass checks past the point where a fader
    // that does not loop would have gone idle.
    frames(31);
    EXPECT_FALSE(loop->IsIdle()) << "a looping fader is never idle";
  }
}

TEST_F(FaderTest, SetCommandsWriteAtOnceAndKeepTheState) {
  clMenuColorFader* f = makeFader(false);
  f->FadeIn(false);
  frames(5);
  f->SetFadedOut();
  // The whole colour is written, red included, although this fader has lerpRgb off and its fade-in
  // had already set the colour to blue.
  EXPECT_EQ(color(), vr::Rgba(1, 0, 0, 0));
  EXPECT_EQ(f->previousState, STATE::STATE_FADE_OUT);
  EXPECT_EQ(f->currentState, STATE::STATE_FADE_IN);
  // At 0.1 s the fade takes 6 frames, so 7 are enough to finish. With the former 0.5 s it would
  // still be running and the idle check would fail.
  f->UpdateInterpolationTime(0.1f);
  f->FadeOut(false);
  frames(7);
  EXPECT_TRUE(f->IsIdle());
  EXPECT_FLOAT_EQ(color().a, 0.f);
}

TEST_F(FaderTest, ANodeWithoutSpriteOrLabelIsLogged) {
  vr::LogCapture log;
  clMenuColorFader* f = attach<clMenuColorFader>(node("Empty"));
  EXPECT_EQ(log.count("ERROR: No sprite or Textmesh found!"), 1);
  // With nothing to colour, the fader still has to run its time down and go idle, otherwise code
  // waiting on IsIdle would wait forever.
  f->FadeOut(false);
  frames(70);
  EXPECT_TRUE(f->IsIdle());
}

}  // namespace
