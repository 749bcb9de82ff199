#pragma once
// Scales a video frame to the pixels it covers on screen once, as the GPU's bilinear lookup of
// the frame stretched over a quad would show it, so every drawn frame until the next video
// frame copies the picture texel for texel instead of filtering it again. Main thread only.
#include <cstdint>
#include <vector>

namespace vr {

class BackdropScaler {
 public:
  // Writes a dw x dh RGBA8 picture (rows top-down, no padding) into `dst`: each pixel is the
  // bilinear sample of the sw x sh RGBA8 picture `src` at the pixel's centre, the picture's part
  // [u0, u1] x [v0, v1] (texture units, clamped at its edges) spread over the dw x dh pixels.
  // Allocates only when the sizes or the part change.
  void scale(const uint8_t* src, int sw, int sh, float u0, float v0, float u1, float v1, uint8_t* dst, int dw,
             int dh);

 private:
  // One axis: for each destination pixel, the two source pixels and the second one's weight
  // in 1/256 (the first weighs 256 minus it).
  struct Taps {
    std::vector<int32_t> first, second;
    std::vector<uint16_t> weight;
  };
  static void makeTaps(Taps& taps, int srcSize, int dstSize, float t0, float t1);
  // The source row `row` filtered across into `out` (dw RGBA8 pixels).
  void filterRow(const uint8_t* src, int sw, int row, std::vector<uint8_t>& out) const;

  Taps across_, down_;
  int sw_ = 0, sh_ = 0, dw_ = 0, dh_ = 0;
  float u0_ = 0, v0_ = 0, u1_ = 0, v1_ = 0;
  std::vector<uint8_t> upper_, lower_;  // the filtered source rows above and below a row
};

}  // namespace vr
