#pragma once
// Colour tags inside label text: "<color=#RRGGBB>" (or #RRGGBBAA) up to the matching
// "</color>" draws the text between them in that colour; tags nest. A tag that is malformed,
// of another kind, or has no partner is ordinary text and is drawn as it stands.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"

namespace vr {

struct ColoredText {
  std::u32string text;          // the code points to draw, tags removed
  std::vector<uint8_t> paint;   // per code point: 0 the label's colour, k > 0 colours[k - 1]
  std::vector<Rgba32> colours;  // distinct tag colours, in order of first use
  bool tinted() const { return !colours.empty(); }
};

// Splits `cps` into drawn text and colours. Text without tags comes back unchanged with every
// code point painted 0. Past 255 distinct colours, further tags paint in the label's colour.
ColoredText parseColorTags(std::u32string_view cps);

}  // namespace vr
