/*
 * Checks a template's colour array channel by channel and packs it into bytes. The result is
 * written only once every channel has passed.
 */
#include "race/stage/color_codec.h"

#include <string>

namespace vr {

bool Codec<Rgba32>::stage(const Value& v, Staged& out, StageContext& ctx) {
  if (!v.isArray() || v.items().size() < 3 || v.items().size() > 4)
    return ctx.fail("expected [r, g, b] or [r, g, b, a] of integers 0..255"), false;
  // Preset alpha: [10, 20, 30] becomes 10, 20, 30, 255.
  uint8_t c[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < v.items().size(); ++i) {
    const Value& e = v.items()[i];
    if (!e.isInteger() || e.asInt() < 0 || e.asInt() > 255)
      return ctx.fail("colour channel " + std::to_string(i) + " is not an integer 0..255"), false;
    c[i] = static_cast<uint8_t>(e.asInt());
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

}  // namespace vr
