#pragma once
// The one global random generator: Xorshift128 over four 32-bit words. Its whole state can be
// read and restored, so a generated level can be replayed draw for draw. Main thread only.
#include <cstdint>

#include "platform/math/vec.h"

namespace vr {

// The generator's whole state; never all zero.
struct RandomState {
  uint32_t s[4];
  bool operator==(const RandomState&) const = default;
};

class Random {
 public:
  // Fills the four words from `seed`: s[0] = seed, s[i] = 1812433253 * (s[i-1] ^ (s[i-1] >> 30)) + i.
  static void seed(uint32_t seed);
  // Copy of the current state; drawing after setState(state()) repeats the same numbers.
  static RandomState state();
  // Replaces the state. An all-zero state would only ever draw zeros: it is logged and reseeded with 0.
  static void setState(const RandomState& st);

  // Next raw 32-bit word; every other draw is built on it.
  static uint32_t nextU32();
  // Uniform integer in [lo, hi), hi excluded; hi <= lo returns lo.
  static int rangeInt(int lo, int hi);
  // Uniform float in [lo, hi], both ends reachable; rangeFloat(a, a) == a. Swapped ends are allowed.
  static float rangeFloat(float lo, float hi);
  // Uniform float in [0, 1], both ends included.
  static float value01();
  // Uniform point inside the unit ball (length <= 1).
  static Vec3 insideUnitSphere();
  // Uniform point on the unit sphere (length 1 within float rounding).
  static Vec3 onUnitSphere();
};

}  // namespace vr
