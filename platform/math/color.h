#pragma once
// Colours: Rgba holds four floats in 0..1, Rgba32 four bytes.
#include <algorithm>
#include <cstdint>

namespace vr {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Rgba() = default;
  constexpr Rgba(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Rgba&) const = default;
  static constexpr Rgba white() { return {1, 1, 1, 1}; }
  static constexpr Rgba black() { return {0, 0, 0, 1}; }
  static constexpr Rgba clear() { return {0, 0, 0, 0}; }
  // Unclamped linear interpolation of all four channels.
  static constexpr Rgba lerp(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

struct Rgba32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  constexpr Rgba32() = default;
  constexpr Rgba32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Rgba32&) const = default;
  // Channels clamped to 0..1 and rounded to the nearest byte.
  static Rgba32 from(Rgba c) {
    auto q = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), q(c.a)};
  }
  constexpr Rgba toRgba() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};

}  // namespace vr
