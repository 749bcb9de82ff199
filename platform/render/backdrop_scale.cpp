#include "platform/render/backdrop_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace vr {

void BackdropScaler::makeTaps(Taps& taps, int srcSize, int dstSize, float t0, float t1) {
  taps.first.resize(size_t(dstSize));
  taps.second.resize(size_t(dstSize));
  taps.weight.resize(size_t(dstSize));
  const int last = srcSize - 1;
  for (int i = 0; i < dstSize; ++i) {
    // The texture coordinate at the pixel's centre, in texels, as the sampler sees it.
    const float t = (t0 + (t1 - t0) * (float(i) + 0.5f) / float(dstSize)) * float(srcSize) - 0.5f;
    const float base = std::floor(t);
    int w = int(std::lround((t - base) * 256.f));
    int a = int(base);
    if (w == 256) ++a, w = 0;
    taps.first[size_t(i)] = std::clamp(a, 0, last);
    taps.second[size_t(i)] = std::clamp(a + 1, 0, last);
    taps.weight[size_t(i)] = uint16_t(w);
  }
}

namespace {

// 0xAABBGGRR to 0x00AA00BB00GG00RR: four 16-bit lanes, so one multiply weighs every channel.
inline uint64_t spread(uint32_t p) {
  uint64_t v = p;
  v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
  return (v | (v << 8)) & 0x00FF00FF00FF00FFull;
}

inline uint32_t gather(uint64_t v) {
  v &= 0x00FF00FF00FF00FFull;
  v = (v | (v >> 8)) & 0x0000FFFF0000FFFFull;
  return uint32_t(v | (v >> 16));
}

}  // namespace

void BackdropScaler::filterRow(const uint8_t* src, int sw, int row, std::vector<uint8_t>& out) const {
  const uint8_t* line = src + size_t(row) * size_t(sw) * 4;
  const int32_t* first = across_.first.data();
  const int32_t* second = across_.second.data();
  const uint16_t* weight = across_.weight.data();
  uint8_t* o = out.data();
  for (int x = 0; x < dw_; ++x) {
    uint32_t a, b;
    std::memcpy(&a, line + size_t(first[x]) * 4, 4);
    std::memcpy(&b, line + size_t(second[x]) * 4, 4);
    const uint64_t wb = weight[x], wa = 256 - wb;
    // Each lane stays under 2^16: 255 * 256 at most, rounding included.
    const uint32_t p = gather((spread(a) * wa + spread(b) * wb + 0x0080008000800080ull) >> 8);
    std::memcpy(o + size_t(x) * 4, &p, 4);
  }
}

void BackdropScaler::scale(const uint8_t* src, int sw, int sh, float u0, float v0, float u1, float v1, uint8_t* dst,
                           int dw, int dh) {
  if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  if (sw != sw_ || sh != sh_ || dw != dw_ || dh != dh_ || u0 != u0_ || v0 != v0_ || u1 != u1_ || v1 != v1_) {
    sw_ = sw, sh_ = sh, dw_ = dw, dh_ = dh;
    u0_ = u0, v0_ = v0, u1_ = u1, v1_ = v1;
    makeTaps(across_, sw, dw, u0, u1);
    makeTaps(down_, sh, dh, v0, v1);
    upper_.resize(size_t(dw) * 4);
    lower_.resize(size_t(dw) * 4);
  }
  // Destination rows walk the source rows in order, so each source row is filtered across
  // once and kept while the rows below still need it.
  int upperRow = -1, lowerRow = -1;
  const size_t n = size_t(dw) * 4;
  for (int y = 0; y < dh; ++y) {
    const int r0 = down_.first[size_t(y)], r1 = down_.second[size_t(y)];
    if (r0 != upperRow) {
      if (r0 == lowerRow) {
        std::swap(upper_, lower_);
        lowerRow = -1;
      } else {
        filterRow(src, sw, r0, upper_);
      }
      upperRow = r0;
    }
    if (r1 != lowerRow) {
      if (r1 == upperRow) {
        lower_ = upper_;
      } else {
        filterRow(src, sw, r1, lower_);
      }
      lowerRow = r1;
    }
    const uint16_t wb = down_.weight[size_t(y)], wa = uint16_t(256 - wb);
    const uint8_t* a = upper_.data();
    const uint8_t* b = lower_.data();
    uint8_t* out = dst + size_t(y) * n;
    if (wb == 0) {
      std::memcpy(out, a, n);
      continue;
    }
    // 16-bit sums (255 * 256 at most), which the compiler keeps in vector lanes.
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t(uint16_t(a[i] * wa + b[i] * wb + 128) >> 8);
  }
}

}  // namespace vr
