#pragma once
// A colour gradient over 0..1: keys of (time, colour), evaluated piecewise linearly and held
// constant beyond the first and last key. Template form:
//   { "keys": [ { "time": 0, "color": [1, 0.8, 0, 1] }, { "time": 1, "color": [1, 1, 1, 0] } ] }
#include <vector>

#include "platform/math/color.h"
#include "platform/templates/field_codec.h"

namespace vr {

struct GradientKey {
  float time = 0;
  Rgba color = Rgba::white();
  static void declareFields(RecordFields<GradientKey>& f) {
    f.add<&GradientKey::time>("time");
    f.add<&GradientKey::color>("color");
  }
};

struct Gradient {
  std::vector<GradientKey> keys;  // sorted by time; empty reads as white
  static void declareFields(RecordFields<Gradient>& f) { f.add<&Gradient::keys>("keys"); }

  static Gradient solid(Rgba c) { return {{{0, c}}}; }
  static Gradient fromTo(Rgba a, Rgba b) { return {{{0, a}, {1, b}}}; }
  Rgba evaluate(float t) const {
    if (keys.empty()) return Rgba::white();
    if (t <= keys.front().time) return keys.front().color;
    for (size_t i = 1; i < keys.size(); ++i)
      if (t <= keys[i].time) {
        float span = keys[i].time - keys[i - 1].time;
        float u = span > 0 ? (t - keys[i - 1].time) / span : 1.f;
        return Rgba::lerp(keys[i - 1].color, keys[i].color, u);
      }
    return keys.back().color;
  }
};

}  // namespace vr
