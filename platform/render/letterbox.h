#pragma once
// Where the 768 x 1024 virtual screen sits in a window of any size: the largest rectangle of
// its aspect that fits, centred, with bars on the two other sides.
#include "platform/math/vec.h"

namespace vr {

struct Letterbox {
  // The screen's rectangle in window pixels, x from the left and y from the TOP edge.
  int x = 0, y = 0, w = 768, h = 1024;
  int windowW = 768, windowH = 1024;

  // The fit for a window of that many pixels (sizes below 1 count as 1).
  static Letterbox fit(int windowW, int windowH);
  // A window pixel position (top-left origin, y down) in virtual-screen units (bottom-left
  // origin, y up). Points on the bars map outside 0..768 x 0..1024.
  Vec2 toScreen(float px, float py) const;
  // A position in virtual-screen units back to window pixels (top-left origin).
  Vec2 toWindow(Vec2 screen) const;
  // The rectangle's bottom edge measured from the window's bottom (as GL viewports count).
  int glY() const { return windowH - y - h; }
};

}  // namespace vr
