/*
 * Moves a value back and forth between 0 and 1 over time, and offers stateless curves and blends
 * to shape such a value. Each process call advances a small state machine: a start delay (0), a
 * moving leg (1) and a hold at the end reached (2), after which the direction flips and the next
 * leg begins. The return value reports the call in which a leg ends.
 */
#include "core/interpolator.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/time.h"

namespace {
constexpr float cPI_APPROX = 3.14f;
}

clInterpolator::clInterpolator(float interpolationTime_, float waveDelay_, float waveStartDelay_,
                               bool useEngineScrollFactor)
    : interpolationTime(interpolationTime_),
      waveDelay(waveDelay_),
      waveStartDelay(waveStartDelay_),
      usingEngineScrollFactor(useEngineScrollFactor) {}

// Leaves currentState alone, so a paused interpolator stays paused; the start delay runs again.
void clInterpolator::reset() {
  internalInterpolationCurrentValue = 0;
  currentIntepolationValue = 0;
  waveDirection = 1;
  waveState = 0;
  waveElapsedTime = 0;
}

void clInterpolator::updateParameters(float interpolationTime_, float waveDelay_, float waveStartDelay_) {
  interpolationTime = interpolationTime_;
  waveDelay = waveDelay_;
  waveStartDelay = waveStartDelay_;
  reset();
}

int32_t clInterpolator::process() {
  if (currentState == STATE_PAUSED) return INTERPOLATING;
  float dt = vr::Time::deltaTime();
  if (usingEngineScrollFactor && sScrollFactorSource) dt *= sScrollFactorSource();
  // Comes last so that it replaces the whole step, scroll factor included, while the time scale is
  // 0.
  if (vr::Time::timeScale() == 0) dt = cPAUSED_STEP;

  if (waveState == 0) {
    waveElapsedTime += dt;
    currentIntepolationValue = 0;
    if (waveElapsedTime < waveStartDelay) return INTERPOLATING;
    waveState = 1;
    waveElapsedTime = 0;
  }

  int32_t result = INTERPOLATING;
  if (waveState == 1) {
    // A leg of no length ends at once (0 / 0 would leave the value NaN for good).
    const float step = interpolationTime > 0 ? dt / interpolationTime : 1.f;
    internalInterpolationCurrentValue += step * waveDirection;
    // With a time of 2 and steps of 0.5 the fourth step gets here. Overshoot is dropped, and the
    // same call goes on into the hold below, so a waveDelay of 0 flips the direction at once.
    if (waveDirection == 1 && internalInterpolationCurrentValue >= 1) {
      internalInterpolationCurrentValue = currentIntepolationValue = 1;
      waveState = 2;
      result = DIR_CHANGED;
    } else if (waveDirection == -1 && internalInterpolationCurrentValue <= 0) {
      internalInterpolationCurrentValue = currentIntepolationValue = 0;
      waveState = 2;
      result = COMPLETED;
    } else {
      currentIntepolationValue = internalInterpolationCurrentValue;
      return INTERPOLATING;
    }
  }

  // waveState 2: hold the end value, then flip the direction after waveDelay.
  currentIntepolationValue = waveDirection > 0 ? 1.f : 0.f;
  waveElapsedTime += dt;
  if (waveElapsedTime >= waveDelay) {
    waveState = 1;
    waveElapsedTime = 0;
    waveDirection = -waveDirection;
  }
  return result;
}

// Gives 0 at both ends and 1 at x = 0.5.
float clInterpolator::LinearToSquareInterpolation(float x) {
  const float d = 2 * x - 1;
  return 1 - d * d;
}

float clInterpolator::LinearToSquareInvertedInterpolation(float x) {
  const float d = 2 * x - 1;
  return d * d;
}

// With 3.14 for pi the curve ends a hair below 1 at x = 1.
float clInterpolator::LinearToCosInterpolation(float x) { return 0.5f - 0.5f * std::cos(x * cPI_APPROX); }

float clInterpolator::LinearToCosInvertedInterpolation(float x) { return 0.5f + 0.5f * std::cos(x * cPI_APPROX); }

float clInterpolator::LinearToCosDoubleCycleInterpolation(float x) {
  return 0.5f - 0.5f * std::cos(x * cPI_APPROX * 2);
}

// t isn't clamped: from 0 to 10, a t of 1.5 gives 15.
vr::Vec3 clInterpolator::LerpEx(vr::Vec3 a, vr::Vec3 b, float t) {
  return {b.x * t + (1 - t) * a.x, b.y * t + (1 - t) * a.y, b.z * t + (1 - t) * a.z};
}

vr::Vec3 clInterpolator::Lerp2DEx(vr::Vec3 a, vr::Vec3 b, float t) {
  return {b.x * t + (1 - t) * a.x, b.y * t + (1 - t) * a.y, 0};
}

// Rises and falls in straight lines: from 10 to 20, t = 0.25 and t = 0.75 both give 15, and t
// outside 0 to 1 gives a.
float clInterpolator::LerpParabola(float a, float b, float t) {
  const float u = std::clamp(t <= 0.5f ? 2 * t : 2 - 2 * t, 0.f, 1.f);
  return a + (b - a) * u;
}

float clInterpolator::GetInterpolationParameterForValue(float min, float max, float value) {
  return (value - min) / (max - min);
}

// Projects value onto the line from a to b, which must differ: from (0,0,0) to (10,0,0), the point
// (5,3,0) gives 50 / 100 = 0.5.
float clInterpolator::InverseLerpVector3(vr::Vec3 a, vr::Vec3 b, vr::Vec3 value) {
  const vr::Vec3 ab = b - a;
  return vr::Vec3::dot(value - a, ab) / vr::Vec3::dot(ab, ab);
}
