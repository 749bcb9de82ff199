#include "tools/stagebuild/noise.h"

#include <random>

namespace stagebuild {

NoiseTile::NoiseTile(uint32_t seed) : v_(size_t(1) << (2 * kShift)) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1.f, 1.f);
  std::vector<float> raw(v_.size());
  for (auto& r : raw) r = u(rng);
  // A light blur turns white noise into smooth blobs of about one cell.
  const int n = kMask + 1;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float s = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          float w = (dx == 0 ? 2.f : 1.f) * (dy == 0 ? 2.f : 1.f);
          s += w * raw[size_t(((y + dy) & kMask) << kShift) + size_t((x + dx) & kMask)];
        }
      v_[size_t(y << kShift) + size_t(x)] = s / 16.f * 2.2f;
    }
}

}  // namespace stagebuild
