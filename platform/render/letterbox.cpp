/*
 * Fits the virtual screen into a window and converts positions between the two, flipping y on the
 * way.
 */
#include "platform/render/letterbox.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/virtual_screen.h"

namespace vr {

// The smaller scale wins: 1920 x 1080 gives about 1.055, so 810 x 1080 at x = 555.
Letterbox Letterbox::fit(int windowW, int windowH) {
  Letterbox b;
  b.windowW = std::max(windowW, 1);
  b.windowH = std::max(windowH, 1);
  double s = std::min(double(b.windowW) / VirtualScreen::kWidth, double(b.windowH) / VirtualScreen::kHeight);
  // Clamping keeps w and h at least 1, so toScreen() can divide by them.
  b.w = std::clamp(int(std::lround(VirtualScreen::kWidth * s)), 1, b.windowW);
  b.h = std::clamp(int(std::lround(VirtualScreen::kHeight * s)), 1, b.windowH);
  b.x = (b.windowW - b.w) / 2;
  b.y = (b.windowH - b.h) / 2;
  return b;
}

Vec2 Letterbox::toScreen(float px, float py) const {
  return {(px - float(x)) / float(w) * VirtualScreen::width(),
          (1.f - (py - float(y)) / float(h)) * VirtualScreen::height()};
}

Vec2 Letterbox::toWindow(Vec2 s) const {
  return {float(x) + s.x / VirtualScreen::width() * float(w), float(y) + (1.f - s.y / VirtualScreen::height()) * float(h)};
}

}  // namespace vr
