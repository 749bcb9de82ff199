#include "platform/text/text_outline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vr {

Image outlineText(const Image& text, int radius, Rgba color) {
  if (radius <= 0 || text.empty()) return text;
  const int r = std::min(radius, kMaxTextOutline);
  const int w = text.width(), h = text.height(), ow = w + 2 * r, oh = h + 2 * r;
  const std::vector<uint8_t>& src = text.pixels();
  // The rim's coverage: the text's, grown by a disc. Each row keeps how far the disc reaches
  // sideways at each height, so one pixel costs (2r + 1) row maxima.
  std::vector<int> reach(size_t(2 * r + 1));
  for (int dy = -r; dy <= r; ++dy) reach[size_t(dy + r)] = int(std::floor(std::sqrt(float(r * r - dy * dy)) + 1e-4f));
  // Horizontal maxima per source row for each reach, built once per reach width.
  std::vector<std::vector<uint8_t>> rowMax(size_t(r + 1));
  for (int k = 0; k <= r; ++k) {
    std::vector<uint8_t>& m = rowMax[size_t(k)];
    m.assign(size_t(ow) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < ow; ++x) {
        const int sx = x - r, lo = std::max(0, sx - k), hi = std::min(w - 1, sx + k);
        uint8_t best = 0;
        for (int i = lo; i <= hi; ++i) best = std::max(best, src[(size_t(y) * size_t(w) + size_t(i)) * 4 + 3]);
        m[size_t(y) * size_t(ow) + size_t(x)] = best;
      }
  }
  const Rgba32 rim = Rgba32::from(color);
  const float rimAlpha = std::clamp(color.a, 0.f, 1.f);
  Image out(ow, oh, Rgba32(rim.r, rim.g, rim.b, 0));
  std::vector<uint8_t>& dst = out.pixels();
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      uint8_t grown = 0;
      for (int dy = -r; dy <= r; ++dy) {
        const int sy = y - r + dy;
        if (sy < 0 || sy >= h) continue;
        grown = std::max(grown, rowMax[size_t(reach[size_t(dy + r)])][size_t(sy) * size_t(ow) + size_t(x)]);
      }
      const float ao = float(grown) / 255.f * rimAlpha;
      const int sx = x - r, sy = y - r;
      float at = 0, tr = 0, tg = 0, tb = 0;
      if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
        const uint8_t* p = &src[(size_t(sy) * size_t(w) + size_t(sx)) * 4];
        at = float(p[3]) / 255.f, tr = p[0], tg = p[1], tb = p[2];
      }
      // Straight alpha: the text over the rim.
      const float a = at + ao * (1 - at);
      uint8_t* q = &dst[(size_t(y) * size_t(ow) + size_t(x)) * 4];
      if (a <= 0) continue;
      const float wt = at / a, wo = ao * (1 - at) / a;
      q[0] = uint8_t(std::lround(tr * wt + float(rim.r) * wo));
      q[1] = uint8_t(std::lround(tg * wt + float(rim.g) * wo));
      q[2] = uint8_t(std::lround(tb * wt + float(rim.b) * wo));
      q[3] = uint8_t(std::lround(a * 255.f));
    }
  return out;
}

}  // namespace vr
