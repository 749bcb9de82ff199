#pragma once
// A 0-to-1 timer: its owner calls process() once per frame and reads
// currentIntepolationValue, which runs linearly from 0 to 1 over interpolationTime after an
// optional start delay, and in a wave back to 0 after a pause at each end. Also static easing
// and interpolation helpers (they use 3.14, not pi).
#include <cstdint>

#include "platform/math/vec.h"

class clInterpolator {
 public:
  // currentState values.
  static constexpr int32_t STATE_PAUSED = 0;
  static constexpr int32_t STATE_RUNNING = 1;
  // process() results.
  static constexpr int32_t INTERPOLATING = 0;
  static constexpr int32_t DIR_CHANGED = 1;  // a forward leg reached 1
  static constexpr int32_t COMPLETED = 2;    // a backward leg reached 0

  // Frame step while the game's time scale is 0, so menus keep moving while paused.
  static constexpr float cPAUSED_STEP = 0.016f;

  // Runs at once from 0 towards 1.
  clInterpolator(float interpolationTime_, float waveDelay_, float waveStartDelay_, bool useEngineScrollFactor = false);

  // One frame step, by the frame time (times the race's scroll factor when
  // usingEngineScrollFactor), or by 0.016 s while the time scale is 0. Nothing while paused.
  int32_t process();
  // Output, raw value and delays back to 0, direction +1; the running state is kept.
  void reset();
  void start() { currentState = STATE_RUNNING; }
  void pause() { currentState = STATE_PAUSED; }
  // New times, then the same clearing as reset().
  void updateParameters(float interpolationTime_, float waveDelay_, float waveStartDelay_);
  void setWaveDirection(int32_t newDir) { waveDirection = float(newDir); }
  void setElapsedTime(float t) { waveElapsedTime = t; }
  float getElapsedTime() const { return waveElapsedTime; }
  // Sets the raw value; the output follows at the next running step.
  void setInterpolationValue(float v) { internalInterpolationCurrentValue = v; }

  // Where the race's scroll factor is read from (installed by the race engine); null = 1.
  static void setScrollFactorSource(float (*source)()) { sScrollFactorSource = source; }
  // The race's scroll factor from that source; 1 without one.
  static float engineScrollFactor() { return sScrollFactorSource ? sScrollFactorSource() : 1.f; }

  // ---- easing and interpolation ----
  static float LinearToSquareInterpolation(float linearValue);         // 0 -> 1 -> 0
  static float LinearToSquareInvertedInterpolation(float linearValue); // 1 -> 0 -> 1
  static float LinearToCosInterpolation(float linearValue);            // eases 0 -> 1
  static float LinearToCosInvertedInterpolation(float linearValue);    // eases 1 -> 0
  static float LinearToCosDoubleCycleInterpolation(float linearValue); // 0 -> 1 -> 0
  // b * t + (1 - t) * a per axis, t unclamped.
  static vr::Vec3 LerpEx(vr::Vec3 a, vr::Vec3 b, float t);
  // The same for x and y; z = 0.
  static vr::Vec3 Lerp2DEx(vr::Vec3 a, vr::Vec3 b, float t);
  // a -> b -> a as t goes 0 -> 0.5 -> 1 (the inner parameter clamped to [0, 1]).
  static float LerpParabola(float a, float b, float t);
  // (value - min) / (max - min), unclamped; min must differ from max.
  static float GetInterpolationParameterForValue(float min, float max, float value);
  // Parameter of value's projection on the line a -> b, unclamped; a must differ from b.
  static float InverseLerpVector3(vr::Vec3 a, vr::Vec3 b, vr::Vec3 value);

  float interpolationTime = 0;  // seconds of one leg

 private:
  float internalInterpolationCurrentValue = 0;
  float waveDelay = 0;       // pause at each end of a leg
  float waveStartDelay = 0;  // pause before the first leg
  int32_t waveState = 0;     // 0 start delay, 1 running a leg, 2 end pause
  float waveElapsedTime = 0;

 public:
  int32_t currentState = STATE_RUNNING;
  float currentIntepolationValue = 0;
  float waveDirection = 1;
  bool usingEngineScrollFactor = false;

 private:
  static inline float (*sScrollFactorSource)() = nullptr;
};
