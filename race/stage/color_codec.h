#pragma once
// Byte colours in templates: [r, g, b] or [r, g, b, a], integers 0..255 (alpha 255 when left
// out). The engine layer reads float colours only; the themes need byte ones.
#include "platform/math/color.h"
#include "platform/templates/field_codec.h"

namespace vr {
template <>
struct Codec<Rgba32> {
  using Staged = Rgba32;
  static bool stage(const Value& v, Staged& out, StageContext& ctx);
  static void apply(const Staged& s, Rgba32& out, CloneContext&) { out = s; }
};
}  // namespace vr
