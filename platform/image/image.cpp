/*
 * Holds a picture as one flat run of RGBA8 bytes and converts it to and from other pixel forms.
 * The constructor and fromRgba8 set size and buffer together, and leave a 0 x 0 image with no
 * bytes when they reject their input. The other methods index the buffer relying on that match,
 * with pixel (x, y) starting at byte (y * width + x) * 4.
 */
#include "platform/image/image.h"

#include <stb/stb_image_resize.h>

#include <algorithm>
#include <string>
#include <utility>

#include "platform/base/log.h"

namespace vr {

Image::Image(int width, int height, Rgba32 fill) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  // The cast comes first so the whole product is computed in size_t; as int it could overflow for
  // a large picture.
  pixels_.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Image Image::fromRgba8(int width, int height, std::vector<uint8_t> pixels) {
  Image img;
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height * 4) return img;
  img.width_ = width;
  img.height_ = height;
  img.pixels_ = std::move(pixels);
  return img;
}

Rgba32 Image::pixel(int x, int y) const {
  // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. An x equal to the width
  // would land on the next row.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Rgba32 c) {
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

std::vector<Rgba> Image::getPixelsFloat() const {
  std::vector<Rgba> out(pixels_.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = &pixels_[i * 4];
    out[i] = Rgba32(p[0], p[1], p[2], p[3]).toRgba();
  }
  return out;
}

bool Image::setPixelsFloat(const std::vector<Rgba>& colors) {
  // Tested before the first write, so a refused list leaves the picture whole.
  if (colors.size() != pixels_.size() / 4) {
    logLine("WARNING: Image::setPixelsFloat: " + std::to_string(colors.size()) + " colours for a " +
            std::to_string(width_) + " x " + std::to_string(height_) + " image; pixels kept");
    return false;
  }
  for (size_t i = 0; i < colors.size(); ++i) {
    const Rgba32 c = Rgba32::from(colors[i]);
    uint8_t* p = &pixels_[i * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
  return true;
}

Image Image::resized(int w, int h) const {
  if (w <= 0 || h <= 0 || empty()) return {};
  Image out(w, h);
  // Four channels with alpha at index 3; flags of 0 mean the colour is not premultiplied, so the
  // resizer weights it by alpha.
  const int ok = stbir_resize_uint8_generic(pixels_.data(), width_, height_, width_ * 4, out.pixels_.data(), w, h, w * 4,
                                            4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR,
                                            nullptr);
  if (!ok) {
    logLine("WARNING: Image::resized: could not scale " + std::to_string(width_) + " x " + std::to_string(height_) +
            " to " + std::to_string(w) + " x " + std::to_string(h));
    return {};
  }
  return out;
}

void Image::flipVertically() {
  const size_t row = static_cast<size_t>(width_) * 4;
  // With 5 rows this swaps 0 with 4 and 1 with 3, and row 2 stays. An empty image starts with
  // bottom at -1, so nothing runs.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(pixels_.begin() + top * row, pixels_.begin() + (top + 1) * row, pixels_.begin() + bottom * row);
}

std::vector<uint16_t> Image::toRgb565() const {
  std::vector<uint16_t> out(pixels_.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    const uint8_t* p = &pixels_[i * 4];
    // Adding 127 before dividing rounds to the nearest level: 128 gives 4095 / 255 = 16, where
    // plain division would give 15.
    const unsigned r = (p[0] * 31u + 127u) / 255u;
    const unsigned g = (p[1] * 63u + 127u) / 255u;
    const unsigned b = (p[2] * 31u + 127u) / 255u;
    out[i] = static_cast<uint16_t>((r << 11) | (g << 5) | b);
  }
  return out;
}

}  // namespace vr
