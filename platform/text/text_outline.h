#pragma once
// A dark rim round text, so that it reads over a changing picture without a panel behind it.
#include "platform/image/image.h"
#include "platform/math/color.h"

namespace vr {

// Widest rim drawn; wider requests are clamped (the cost grows with the square of it).
constexpr int kMaxTextOutline = 8;

// `text` (straight alpha) over its own coverage grown by `radius` pixels (a disc) in `color`;
// the result is `radius` pixels larger on every side, the text where it was plus that margin.
// A radius of 0 or less, or an empty image, gives a copy.
Image outlineText(const Image& text, int radius, Rgba color);

}  // namespace vr
