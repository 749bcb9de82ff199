// The backdrop's one-off scaling gives the picture the GPU's bilinear lookup of the frame over
// the same pixels would: checked against that lookup worked out in floating point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/backdrop_scale.h"

namespace vr {
namespace {

// A picture whose every channel changes across and down at its own rate, with a sharp edge.
std::vector<uint8_t> picture(int w, int h) {
  std::vector<uint8_t> p(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = &p[(size_t(y) * w + x) * 4];
      px[0] = uint8_t((x * 37 + y * 11) % 256);
      px[1] = uint8_t(x < w / 2 ? 20 : 235);
      px[2] = uint8_t((y * 53) % 256);
      px[3] = 255;
    }
  return p;
}

// The sampler's lookup: pixel centres mapped into [t0, t1], texel centres at half texels,
// edges clamped.
double lookup(const std::vector<uint8_t>& src, int sw, int sh, double s, double t, int c) {
  auto texel = [&](int x, int y) {
    x = std::clamp(x, 0, sw - 1);
    y = std::clamp(y, 0, sh - 1);
    return double(src[(size_t(y) * sw + x) * 4 + c]);
  };
  const double fx = s * sw - 0.5, fy = t * sh - 0.5;
  const int x = int(std::floor(fx)), y = int(std::floor(fy));
  const double ax = fx - x, ay = fy - y;
  return (texel(x, y) * (1 - ax) + texel(x + 1, y) * ax) * (1 - ay) +
         (texel(x, y + 1) * (1 - ax) + texel(x + 1, y + 1) * ax) * ay;
}

TEST(BackdropScaleTest, MatchesTheBilinearLookupOverTheSamePixels) {
  const struct {
    const char* what;
    int sw, sh, dw, dh;
    float u0, v0, u1, v1;
  } cases[] = {
      {"twice the size (the shipped stages in a 768 x 1024 window)", 48, 64, 96, 128, 0, 0, 1, 1},
      {"an uneven enlargement (a letterboxed window)", 48, 64, 75, 100, 0, 0, 1, 1},
      {"smaller than the picture", 96, 128, 40, 50, 0, 0, 1, 1},
      {"a wide picture cropped at its sides (cover)", 64, 32, 48, 64, 0.3125f, 0, 0.6875f, 1},
      {"a tall picture cropped at top and bottom (cover)", 32, 80, 60, 80, 0, 0.2f, 1, 0.8f},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::vector<uint8_t> src = picture(k.sw, k.sh);
    std::vector<uint8_t> dst(size_t(k.dw) * k.dh * 4, 7);
    BackdropScaler scaler;
    scaler.scale(src.data(), k.sw, k.sh, k.u0, k.v0, k.u1, k.v1, dst.data(), k.dw, k.dh);
    double worst = 0;
    for (int y = 0; y < k.dh; ++y)
      for (int x = 0; x < k.dw; ++x)
        for (int c = 0; c < 4; ++c) {
          const double s = k.u0 + (k.u1 - k.u0) * (x + 0.5) / k.dw, t = k.v0 + (k.v1 - k.v0) * (y + 0.5) / k.dh;
          worst = std::max(worst, std::fabs(dst[(size_t(y) * k.dw + x) * 4 + c] - lookup(src, k.sw, k.sh, s, t, c)));
        }
    // Fixed-point weights and two roundings: at most about a level off the exact sample.
    EXPECT_LE(worst, 1.6);
  }
}

TEST(BackdropScaleTest, TheSameSizeCopiesThePictureAndANewSizeRebuildsItsTables) {
  const std::vector<uint8_t> src = picture(30, 20);
  BackdropScaler scaler;
  std::vector<uint8_t> same(src.size());
  scaler.scale(src.data(), 30, 20, 0, 0, 1, 1, same.data(), 30, 20);
  EXPECT_EQ(same, src);
  // The same scaler asked for another size works it out anew, then back again.
  std::vector<uint8_t> big(60 * 40 * 4);
  scaler.scale(src.data(), 30, 20, 0, 0, 1, 1, big.data(), 60, 40);
  EXPECT_NE(big[4 * 1], big[4 * 3]) << "the wider picture is filled across";
  scaler.scale(src.data(), 30, 20, 0, 0, 1, 1, same.data(), 30, 20);
  EXPECT_EQ(same, src);
}

}  // namespace
}  // namespace vr
