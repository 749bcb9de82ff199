// Interpolator: legs, delays and waves by the frame time; 0.016 s steps while paused; the
// race's scroll factor; easing and interpolation helpers at their key points.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/loop/time.h"
#include "core/interpolator.h"

namespace {

using I = clInterpolator;

// Drives the interpolator by hand: a test fixes the frame time with frame(), builds an
// interpolator and calls process() once for each simulated frame. No engine runs, so the same
// deltaTime serves every call until frame() is used again. The clock and the scroll factor source
// are static and shared by all interpolators, which is why TearDown() puts both back. The easing
// and lerp helpers are static functions of their arguments alone, so their tests use no fixture.
class InterpolatorTest : public ::testing::Test {
 protected:
  void TearDown() override {
    vr::Time::state() = vr::TimeState();
    I::setScrollFactorSource(nullptr);
  }
  // The frame as the engine leaves it: deltaTime is the scaled frame time.
  static void frame(float dt, float scale = 1) {
    // The scale is stored as well as applied, because at scale 0 deltaTime is 0 too, yet the
    // paused cases below still expect a step.
    vr::Time::state().timeScale = scale;
    vr::Time::state().deltaTime = dt * scale;
  }
  struct Step {
    int result;
    float output;
  };
  // Calls process() once per entry; the expected output is the position reached, not the size of
  // that step.
  static void expectSteps(I& it, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "call " << i + 1);
      EXPECT_EQ(it.process(), steps[i].result);
      EXPECT_NEAR(it.currentIntepolationValue, steps[i].output, 1e-5f);
    }
  }
};

TEST_F(InterpolatorTest, OneLegClampsAtOneAndReportsTheTurn) {
  frame(0.3f);
  I it(1, 0, 0);
  // Four steps of 0.3 add up to 1.2, past the end of the 1 s leg.
  expectSteps(it, {{I::INTERPOLATING, 0.3f}, {I::INTERPOLATING, 0.6f}, {I::INTERPOLATING, 0.9f}, {I::DIR_CHANGED, 1}});
  EXPECT_EQ(it.currentIntepolationValue, 1.f) << "clamped exactly, not 1.2";
}

TEST_F(InterpolatorTest, StartDelayHoldsZeroAndTheCrossingCallAlreadyAdvances) {
  frame(0.2f);
  // The third argument is the start delay. Calls one and two bring the wait to 0.4 s; the third
  // passes 0.5 s and moves by its whole 0.2, not just by the 0.1 left over.
  I it(1, 0, 0.5f);
  expectSteps(it, {{I::INTERPOLATING, 0}, {I::INTERPOLATING, 0}, {I::INTERPOLATING, 0.2f}, {I::INTERPOLATING, 0.4f}});
}

TEST_F(InterpolatorTest, FullWaveHoldsEachEndForTheWaveDelay) {
  frame(0.125f);
  // The second argument is the pause at a wave's end, here two frames long. Steps of 0.125 are
  // exact in binary, so the eighth call lands on 1 without rounding.
  I it(1, 0.25f, 0);
  std::vector<Step> steps;
  for (int i = 1; i < 8; ++i) steps.push_back({I::INTERPOLATING, i * 0.125f});
  steps.push_back({I::DIR_CHANGED, 1});   // 0.125 s of the end pause already spent
  steps.push_back({I::INTERPOLATING, 1}); // pause over: the direction flips
  // The call that flips the direction still outputs 1, so the way back starts at 0.875 one call
  // later.
  for (int i = 7; i > 0; --i) steps.push_back({I::INTERPOLATING, i * 0.125f});
  steps.push_back({I::COMPLETED, 0});
  expectSteps(it, steps);
}

TEST_F(InterpolatorTest, WithoutWaveDelayTheNextCallAlreadyMovesBack) {
  frame(0.5f);
  I it(1, 0, 0);
  // The fifth call shows that a completed wave starts over by itself, going up again from 0.
  expectSteps(it, {{I::INTERPOLATING, 0.5f}, {I::DIR_CHANGED, 1}, {I::INTERPOLATING, 0.5f}, {I::COMPLETED, 0},
                   {I::INTERPOLATING, 0.5f}});
}

TEST_F(InterpolatorTest, PausedGameStepsByFixedFrames) {
  struct Case {
    float frameTime;
    float scale;
    bool scrollFactor;
    float expectedStep;
  };
  // The source is set for all cases, but only an interpolator built with its fourth argument true
  // may use it.
  I::setScrollFactorSource([] { return 0.5f; });
  const Case cases[] = {
      {0.1f, 1, false, 0.1f},
      {0.1f, 0.5f, false, 0.05f},  // the scaled frame time
      {0.1f, 1, true, 0.05f},      // times the race's scroll factor
      {0.1f, 0, false, 0.016f},
      {0.1f, 0, true, 0.016f},  // paused: 0.016 whatever the scroll factor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " scroll " << c.scrollFactor);
    frame(c.frameTime, c.scale);
    // A new interpolator for each case, so the output after one call is exactly one step.
    I it(1, 0, 0, c.scrollFactor);
    it.process();
    EXPECT_NEAR(it.currentIntepolationValue, c.expectedStep, 1e-6f);
  }
}

TEST_F(InterpolatorTest, PauseResetAndUpdateParameters) {
  frame(0.25f);
  I it(1, 0, 0);
  it.process();
  it.pause();
  EXPECT_EQ(it.process(), I::INTERPOLATING);
  EXPECT_FLOAT_EQ(it.currentIntepolationValue, 0.25f);

  it.reset();  // clears the progress but stays paused
  EXPECT_EQ(it.currentState, I::STATE_PAUSED);
  EXPECT_FLOAT_EQ(it.currentIntepolationValue, 0.f);
  it.start();
  it.process();
  EXPECT_FLOAT_EQ(it.currentIntepolationValue, 0.25f);

  // Turned backwards first, so that the reset to +1 can be seen.
  it.setWaveDirection(-1);
  it.updateParameters(0.5f, 0, 0);  // also resets the direction to +1
  EXPECT_FLOAT_EQ(it.waveDirection, 1.f);
  // The leg now lasts 0.5 s, so one 0.25 s frame covers half of it.
  it.process();
  EXPECT_FLOAT_EQ(it.currentIntepolationValue, 0.5f);

  it.setInterpolationValue(0.9f);  // raw value; the output follows at the next step
  EXPECT_FLOAT_EQ(it.currentIntepolationValue, 0.5f);
  // 0.9 plus a step of 0.5 passes 1, so this call reports the turn.
  EXPECT_EQ(it.process(), I::DIR_CHANGED);
}

TEST_F(InterpolatorTest, ALegOfNoLengthEndsAtOnceEvenWithoutTime) {
  frame(0.1f, 1);
  I::setScrollFactorSource([] { return 0.f; });  // a stopped race: dt 0
  // Length 0 and a step of 0 would make a plain step / length 0/0, which is NaN; the leg must end
  // with a real number instead.
  I it(0, 0, 0, true);
  EXPECT_EQ(it.process(), I::DIR_CHANGED);
  EXPECT_FALSE(std::isnan(it.currentIntepolationValue));
}

TEST(InterpolatorEasing, KeyPoints) {
  struct Case {
    const char* name;
    float (*fn)(float);
    float x;
    float expected;
  };
  // The square values fit 4x(1 - x): at 0.25 that is 4 * 0.25 * 0.75 = 0.75. The double cycle goes
  // through the cosine twice as fast, so it peaks at 0.5 where the single one peaks at 1.
  const Case cases[] = {
      {"square", I::LinearToSquareInterpolation, 0, 0},
      {"square", I::LinearToSquareInterpolation, 0.5f, 1},
      {"square", I::LinearToSquareInterpolation, 1, 0},
      {"square", I::LinearToSquareInterpolation, 0.25f, 0.75f},
      {"squareInv", I::LinearToSquareInvertedInterpolation, 0, 1},
      {"squareInv", I::LinearToSquareInvertedInterpolation, 0.5f, 0},
      {"cos", I::LinearToCosInterpolation, 0, 0},
      {"cos", I::LinearToCosInterpolation, 0.5f, 0.5f - 0.5f * std::cos(1.57f)},
      {"cos", I::LinearToCosInterpolation, 1, 0.9999994f},  // 3.14, not pi
      {"cosInv", I::LinearToCosInvertedInterpolation, 0, 1},
      {"cosDouble", I::LinearToCosDoubleCycleInterpolation, 0, 0},
      {"cosDouble", I::LinearToCosDoubleCycleInterpolation, 0.5f, 0.9999994f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << "(" << c.x << ")");
    EXPECT_FLOAT_EQ(c.fn(c.x), c.expected);
  }
  // With 3.14 for pi the result is about 6.3e-7 rather than 0. EXPECT_FLOAT_EQ allows only 4 ULPs,
  // so a range is checked.
  const float inv1 = I::LinearToCosInvertedInterpolation(1);
  EXPECT_GT(inv1, 5e-7f);
  EXPECT_LT(inv1, 7e-7f);
}

TEST(InterpolatorEasing, LerpsAndInverseLerps) {
  struct Case {
    float t, expected;
  };
  // The value climbs to 10 at t 0.5 and falls back; 0.25 and 0.75 both give half the peak. Outside
  // 0..1 it is the start value.
  for (const Case c : {Case{0.25f, 5}, Case{0.75f, 5}, Case{0.5f, 10}, Case{0, 0}, Case{1, 0}, Case{1.5f, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.t);
    EXPECT_FLOAT_EQ(I::LerpParabola(0, 10, c.t), c.expected);
  }
  const vr::Vec3 a(1, 2, 3), b(3, 6, 11);
  // a + 2 * (b - a) = (1, 2, 3) + (4, 8, 16).
  EXPECT_EQ(I::LerpEx(a, b, 2), vr::Vec3(5, 10, 19)) << "t is not clamped";
  EXPECT_EQ(I::Lerp2DEx(a, b, 0.5f), vr::Vec3(2, 4, 0));
  EXPECT_FLOAT_EQ(I::GetInterpolationParameterForValue(10, 20, 25), 1.5f);
  // Only the part along the segment counts: 2.5 of 10 in x, while y and z are at right angles to
  // it. The next case shows that points before the start give negative results.
  EXPECT_FLOAT_EQ(I::InverseLerpVector3({0, 0, 0}, {10, 0, 0}, {2.5f, 7, -3}), 0.25f);
  EXPECT_FLOAT_EQ(I::InverseLerpVector3({0, 0, 0}, {10, 0, 0}, {-5, 0, 0}), -0.5f);
}

}  // namespace
