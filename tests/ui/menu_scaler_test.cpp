// The menu scaler: the legs of each style with their times, idleness, restarts and the
// creation-time scale.
#include <vector>

#include "ui/menu_color_fader.h"
#include "ui/menu_scaler.h"
#include "platform/render/sprite_renderer.h"
#include "toolkit_fixture.h"

namespace {

using STYLE = clMenuScaler::STYLE;
using STATE = clMenuScaler::STATE;

// A test holds one scaler at a time: each makeScaler call points target at a new node, and scale()
// reads whichever node target names last.
class ScalerTest : public ToolkitTest {
 protected:
  clMenuScaler* makeScaler(STYLE style, float overshot = 0, bool proportional = false,
                           STATE initial = STATE::STATE_IDLE) {
    target = node("Scaled");
    // The fields are filled in before the component wakes, so initialState can already decide the
    // scale a test reads straight after creation, before any frame has run.
    return attach<clMenuScaler>(target, [&](clMenuScaler& s) {
      s.style = style;
      s.initialState = initial;
      s.scaledOutScale = {0, 0, 0};
      s.scaledInScale = {1, 1, 1};
      s.overshot = overshot;
      s.proportionalOvershotTime = proportional;
      s.interpolationTime = 0.5f;
    });
  }
  float scale() const { return target->localScale().x; }
  vr::SceneNode* target = nullptr;
};

TEST_F(ScalerTest, EachStyleRunsItsLegsAndEndsWhereItShould) {
  // Samples of the x scale at the end of each 0.5 s leg (30 frames at 60 fps).
  struct Case {
    const char* name;
    STYLE style;
    bool scaleIn;
    float overshot;
    bool proportional;
    int legFrames;
    std::vector<float> legEnds;
    bool idleAfter;
  };
  const Case cases[] = {
      {"default in", STYLE::STYLE_DEFAULT, true, 0, false, 30, {1}, true},
      {"default out", STYLE::STYLE_DEFAULT, false, 0, false, 30, {0}, true},
      {"loop once out", STYLE::STYLE_LOOP_ONCE, false, 0, false, 30, {0, 1}, true},
      {"loop once in", STYLE::STYLE_LOOP_ONCE, true, 0, false, 30, {1, 0}, true},
      {"loop", STYLE::STYLE_LOOP, true, 0, false, 30, {1, 0, 1, 0}, false},
      {"overshot out", STYLE::STYLE_OVERSHOT, false, 0.2f, false, 30, {1.2f, 1}, true},
      {"overshot in", STYLE::STYLE_OVERSHOT, true, 0.2f, false, 30, {1.2f, 0}, true},
      // The proportional time shortens the scale-out legs only: 0.5 * 0.2 = 0.1 s.
      {"overshot out proportional", STYLE::STYLE_OVERSHOT, false, 0.2f, true, 6, {1.2f, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clMenuScaler* s = makeScaler(c.style, c.overshot, c.proportional);
    // The scaler starts at the end opposite to the command, so the first leg has a real distance
    // to cover: a scale-in begins at 0, a scale-out at 1.
    if (c.scaleIn)
      s->SetScaledOut();
    else
      s->SetScaledIn();
    if (c.scaleIn)
      s->ScaleIn(false);
    else
      s->ScaleOut(false);
    // A leg writes its end value in its last frame; the next leg moves from the frame after.
    for (float end : c.legEnds) {
      // Looking one frame before the end catches a leg that finishes early, and looking again on
      // the end frame catches one that is late. A proportional leg must not be there after 5
      // frames and must be there after 6.
      frames(c.legFrames - 1);
      EXPECT_GT(std::abs(scale() - end), 1e-3f) << "the leg takes its whole time";
      frames(1);
      EXPECT_NEAR(scale(), end, 1e-4f);
    }
    // One more frame separates the styles that come to rest from the loop, which has to be busy
    // with its next leg by now.
    frames(1);
    EXPECT_EQ(s->IsIdle(), c.idleAfter);
    world().destroyImmediate(target);
  }
}

TEST_F(ScalerTest, ACommandDuringALegRestartsFromTheLegsStart) {
  clMenuScaler* s = makeScaler(STYLE::STYLE_DEFAULT);
  s->SetScaledOut();
  s->ScaleIn(false);
  frames(20);
  EXPECT_GT(scale(), 0.5f);
  // Carrying on from the current scale would keep it above 0.5. The second command goes back to 0
  // instead, so one frame later the scale is still under 0.1.
  s->ScaleIn(false);
  frames(1);
  EXPECT_LT(scale(), 0.1f);
}

TEST_F(ScalerTest, TheInitialStateSetsTheStartScaleAndMovesOnTheFirstFrame) {
  makeScaler(STYLE::STYLE_DEFAULT, 0, false, STATE::STATE_SCALE_IN);
  EXPECT_EQ(target->localScale(), vr::Vec3(0, 0, 0));
  frames(31);
  EXPECT_EQ(target->localScale(), vr::Vec3(1, 1, 1));
  world().destroyImmediate(target);

  target = node("Untouched");
  target->setLocalScale({2, 2, 2});
  // No configuration is passed, so the defaults themselves have to be idle. The scale of 2 is
  // neither 0 nor 1, so a write of either end scale would show.
  attach<clMenuScaler>(target);
  frames(1);
  EXPECT_EQ(target->localScale(), vr::Vec3(2, 2, 2)) << "an idle scaler leaves the scale alone";
}

TEST_F(ScalerTest, AnAuthoredNodeIsScaledInsteadOfTheOwnOne) {
  vr::SceneNode* other = node("Other");
  target = node("Owner");
  clMenuScaler* s = attach<clMenuScaler>(target, [&](clMenuScaler& c) { c.scaleSprite = other; });
  s->SetScaledOut();
  EXPECT_EQ(other->localScale(), vr::Vec3(0, 0, 0));
  EXPECT_EQ(target->localScale(), vr::Vec3(1, 1, 1));
}

TEST_F(ScalerTest, ScalerAndFaderKeepMovingBy16MillisecondsAFrameWhileThePauseLasts) {
  // The time scale is shared static state; the fixture's TearDown sets it back to 1 for the tests
  // that follow.
  vr::Time::setTimeScale(0);
  frames(1);
  clMenuScaler* s = makeScaler(STYLE::STYLE_DEFAULT);
  s->SetScaledOut();
  s->ScaleIn(false);
  auto* sprite = target->addComponent<vr::SpriteRenderer>();
  // The fader gets the same 0.5 s as the scaler, so both must reach their end on the same frame.
  clMenuColorFader* f = attach<clMenuColorFader>(target, [](clMenuColorFader& c) { c.interpolationTime = 0.5f; });
  // 0.5 s at 0.016 s a frame: 32 frames (31 make 0.496 s).
  frames(31);
  EXPECT_LT(scale(), 1.f);
  EXPECT_LT(sprite->color.a, 1.f);
  frames(1);
  EXPECT_FLOAT_EQ(scale(), 1.f);
  EXPECT_FLOAT_EQ(sprite->color.a, 1.f);
  EXPECT_TRUE(s->IsIdle());
  EXPECT_TRUE(f->IsIdle());
}

}  // namespace
