#pragma once
// Frame time of the running engine. Valid during a frame; between engines every value is 0.
#include <cstdint>

namespace vr {

struct TimeState {
  float deltaTime = 0;          // seconds of this frame, scaled by timeScale
  float unscaledDeltaTime = 0;  // seconds of this frame
  float timeScale = 1;          // 0 freezes game time (deltaTime 0); menus use unscaled time
  double time = 0;              // game seconds since start (sum of deltaTime)
  double unscaledTime = 0;      // sum of unscaledDeltaTime
  double realtimeSinceStartup = 0;  // wall-clock seconds since the engine started
  uint64_t frameCount = 0;      // frames begun so far
  float maximumDeltaTime = 1.f / 3.f;  // a longer frame (a stall) counts as this long
};

class Time {
 public:
  static float deltaTime() { return state().deltaTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static float timeScale() { return state().timeScale; }
  // Takes effect from the next frame; negative values count as 0.
  static void setTimeScale(float s) { state().timeScale = s < 0 ? 0 : s; }
  static double time() { return state().time; }
  static double unscaledTime() { return state().unscaledTime; }
  static double realtimeSinceStartup() { return state().realtimeSinceStartup; }
  static uint64_t frameCount() { return state().frameCount; }
  static TimeState& state();
};

}  // namespace vr
