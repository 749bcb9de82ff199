#pragma once
// Straightforward one-thread resizers to hold the texture scaler against: the same sampling
// formulas written plainly, the whole job (read, sample, resize, write) on the calling thread.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/texture.h"

namespace scaleref {

inline vr::Rgba lerp(vr::Rgba a, vr::Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline void bilinear(vr::Texture& tex, int nw, int nh) {
  const std::vector<vr::Rgba> src = tex.getPixelsFloat();
  const int w = tex.width(), h = tex.height();
  // Source step per destination pixel: the last destination pixel stops short of the last
  // source pixel, so both edges blend.
  const float rx = w > 1 ? float(w - 1) / float(nw) : 0.0f;
  const float ry = h > 1 ? float(h - 1) / float(nh) : 0.0f;
  auto at = [&](int x, int y) {
    return src[size_t(std::clamp(y, 0, h - 1)) * size_t(w) + size_t(std::clamp(x, 0, w - 1))];
  };
  std::vector<vr::Rgba> out(size_t(nw) * size_t(nh));
  for (int y = 0; y < nh; ++y) {
    const float fy = float(y) * ry;
    const int y0 = int(std::floor(fy));
    for (int x = 0; x < nw; ++x) {
      const float fx = float(x) * rx;
      const int x0 = int(std::floor(fx));
      const vr::Rgba top = lerp(at(x0, y0), at(x0 + 1, y0), fx - float(x0));
      const vr::Rgba bottom = lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx - float(x0));
      out[size_t(y) * size_t(nw) + size_t(x)] = lerp(top, bottom, fy - float(y0));
    }
  }
  tex.resize(nw, nh);
  tex.setPixelsFloat(out);
  tex.apply();
}

inline void point(vr::Texture& tex, int nw, int nh) {
  const std::vector<vr::Rgba> src = tex.getPixelsFloat();
  const int w = tex.width(), h = tex.height();
  std::vector<vr::Rgba> out(size_t(nw) * size_t(nh));
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw; ++x) {
      const int sx = std::min(w - 1, int(float(x) * float(w) / float(nw)));
      const int sy = std::min(h - 1, int(float(y) * float(h) / float(nh)));
      out[size_t(y) * size_t(nw) + size_t(x)] = src[size_t(sy) * size_t(w) + size_t(sx)];
    }
  tex.resize(nw, nh);
  tex.setPixelsFloat(out);
  tex.apply();
}

// A picture whose neighbouring pixels all differ, from a small seed.
inline vr::Image noise(int w, int h, unsigned seed) {
  vr::Image img(w, h);
  unsigned s = seed * 2654435761u + 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      const uint8_t alpha = uint8_t(128 + ((s >> 4) & 127));
      img.setPixel(x, y, vr::Rgba32(uint8_t(s >> 24), uint8_t(s >> 16), uint8_t(s >> 8), alpha));
    }
  return img;
}

// The largest difference of any channel of any pixel, in levels; -1 when the sizes differ.
inline int worstDifference(const vr::Image& a, const vr::Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int worst = 0;
  for (size_t i = 0; i < a.pixels().size(); ++i)
    worst = std::max(worst, std::abs(int(a.pixels()[i]) - int(b.pixels()[i])));
  return worst;
}

}  // namespace scaleref
