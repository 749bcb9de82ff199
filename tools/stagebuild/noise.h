#pragma once
// Cheap procedural patterns for the renderer: hashes, a tiled value-noise texture and the
// box-filtered stripes that keep painted lines and textures free of aliasing.
#include <cmath>
#include <cstdint>
#include <vector>

namespace stagebuild {

// Integer hash of a 2D cell and a seed to [0, 1).
inline float hash01(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return float(h >> 8) * (1.f / 16777216.f);
}

// A 256 x 256 tile of smooth value noise in [-1, 1], sampled bilinearly with wrap-around.
class NoiseTile {
 public:
  explicit NoiseTile(uint32_t seed);
  // Noise at (u, v) in tile cells; one cell is one feature.
  float at(float u, float v) const {
    float fu = std::floor(u), fv = std::floor(v);
    int iu = int(fu) & kMask, iv = int(fv) & kMask;
    float a = u - fu, b = v - fv;
    int iu1 = (iu + 1) & kMask, iv1 = (iv + 1) & kMask;
    const float* r0 = &v_[size_t(iv) << kShift];
    const float* r1 = &v_[size_t(iv1) << kShift];
    float top = r0[iu] + (r0[iu1] - r0[iu]) * a;
    float bot = r1[iu] + (r1[iu1] - r1[iu]) * a;
    return top + (bot - top) * b;
  }
  // Noise with feature size `scale` world units, faded towards 0 as the filter footprint
  // `fw` (world units) approaches the feature size, so it never shimmers.
  float filtered(float x, float z, float scale, float fw) const {
    float k = 1.f - fw / scale;
    if (k <= 0) return 0;
    return at(x / scale, z / scale) * (k < 1 ? k : 1.f);
  }

 private:
  static constexpr int kShift = 8, kMask = 255;
  std::vector<float> v_;
};

// Fraction of the interval [x - w/2, x + w/2] that lies in [a, b]: a painted stripe seen
// through a box filter of width w.
inline float stripe(float x, float w, float a, float b) {
  float lo = x - 0.5f * w, hi = x + 0.5f * w;
  float o = (hi < b ? hi : b) - (lo > a ? lo : a);
  return o <= 0 ? 0.f : o / w;
}

// Share of "on" along a periodic pattern (on for `on` of every `period`, starting at 0)
// inside [z - w/2, z + w/2]. Converges to on / period for wide filters.
inline float dashes(float z, float w, float on, float period) {
  auto integral = [on, period](float s) {
    float n = std::floor(s / period);
    float r = s - n * period;
    return n * on + (r < on ? r : on);
  };
  return (integral(z + 0.5f * w) - integral(z - 0.5f * w)) / w;
}

}  // namespace stagebuild
