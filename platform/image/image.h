#pragma once
// An RGBA8 picture in memory: the pixels of a texture, a decoded file or a screen capture.
// Rows run top-down (row 0 is the top of the picture) in every accessor.
#include <cstdint>
#include <vector>

#include "platform/math/color.h"

namespace vr {

class Image {
 public:
  // An empty 0 x 0 image.
  Image() = default;
  // width x height pixels of `fill`; a negative size gives an empty image.
  Image(int width, int height, Rgba32 fill = {0, 0, 0, 0});
  // Takes RGBA8 bytes, rows top-down; an empty image if the size is not width * height * 4.
  static Image fromRgba8(int width, int height, std::vector<uint8_t> pixels);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  // RGBA8 bytes, width * height * 4, rows top-down.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }
  // One pixel; x in [0, width), y in [0, height) from the top (not checked).
  Rgba32 pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba32 c);

  // Every pixel as float colours 0..1, row by row from the top.
  std::vector<Rgba> getPixelsFloat() const;
  // Replaces every pixel (same order as getPixelsFloat); channels are clamped to 0..1 and
  // rounded to bytes. A list of the wrong size changes nothing, is logged and returns false.
  bool setPixelsFloat(const std::vector<Rgba>& colors);

  // A copy scaled to w x h with a tent (bilinear) filter that also averages when shrinking;
  // colour is weighted by alpha. A size below 1 gives an empty image, as does an empty source.
  Image resized(int w, int h) const;
  // Turns the rows upside down in place (GL reads the screen bottom row first).
  void flipVertically();
  // Packs every pixel into 16-bit 5-6-5 words (red in the top 5 bits), each channel rounded
  // to the nearest level; alpha is dropped. Same order as pixels().
  std::vector<uint16_t> toRgb565() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace vr
