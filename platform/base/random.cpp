#include "platform/base/random.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/base/log.h"

namespace vr {
namespace {

RandomState makeSeeded(uint32_t seed) {
  RandomState st{};
  st.s[0] = seed;
  for (uint32_t i = 1; i < 4; ++i) st.s[i] = 1812433253u * (st.s[i - 1] ^ (st.s[i - 1] >> 30)) + i;
  return st;  // s[1] is at least 1 when s[0] is 0, so the state is never all zero
}

uint32_t clockSeed() {
  auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  uint64_t v = static_cast<uint64_t>(now) ^ (static_cast<uint64_t>(getpid()) << 32);
  return static_cast<uint32_t>(v ^ (v >> 32));
}

// Function-local so a draw made during another file's static start-up still finds a seeded state.
RandomState& gState() {
  static RandomState st = makeSeeded(clockSeed());
  return st;
}

constexpr uint32_t kFloatBits = 23;
constexpr uint32_t kFloatMax = (1u << kFloatBits) - 1;

}  // namespace

void Random::seed(uint32_t seed) { gState() = makeSeeded(seed); }

RandomState Random::state() { return gState(); }

void Random::setState(const RandomState& st) {
  if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) {
    logLine("WARNING: Random::setState got an all-zero state; reseeding with 0");
    seed(0);
    return;
  }
  gState() = st;
}

uint32_t Random::nextU32() {
  RandomState& st = gState();
  uint32_t t = st.s[0] ^ (st.s[0] << 11);
  st.s[0] = st.s[1];
  st.s[1] = st.s[2];
  st.s[2] = st.s[3];
  st.s[3] = st.s[3] ^ (st.s[3] >> 19) ^ t ^ (t >> 8);
  return st.s[3];
}

int Random::rangeInt(int lo, int hi) {
  if (hi <= lo) return lo;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);  // up to 2^32 - 1
  uint64_t pick = (static_cast<uint64_t>(nextU32()) * span) >> 32;     // always < span
  return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(pick));
}

float Random::rangeFloat(float lo, float hi) {
  uint32_t u = nextU32() >> (32 - kFloatBits);
  // The ends are returned as given so both are hit exactly despite rounding in the blend.
  if (u == 0) return lo;
  if (u == kFloatMax) return hi;
  double t = static_cast<double>(u) / kFloatMax;
  float v = static_cast<float>(lo + (static_cast<double>(hi) - lo) * t);
  return std::clamp(v, std::min(lo, hi), std::max(lo, hi));
}

float Random::value01() { return rangeFloat(0.0f, 1.0f); }

Vec3 Random::insideUnitSphere() {
  for (;;) {
    Vec3 p{rangeFloat(-1, 1), rangeFloat(-1, 1), rangeFloat(-1, 1)};
    if (p.lengthSquared() <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    Vec3 p = insideUnitSphere();
    float l2 = p.lengthSquared();
    if (l2 > 1e-6f) return p / std::sqrt(l2);
  }
}

}  // namespace vr
