#include "tools/stagebuild/water.h"

#include <algorithm>
#include <cmath>

namespace stagebuild {
namespace {
Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
}  // namespace

WaterShader::WaterShader(const StageDesc& d) : noise_(4242) {
  const auto& w = subOf(d.look, "water");
  if (w.empty()) return;
  enabled_ = true;
  side_ = numFrom(w, "side", 1) < 0 ? -1 : 1;
  shore_ = numFrom(w, "shore", 20);
  waveHeight_ = numFrom(w, "waves", 0.08f);
  waveScale_ = numFrom(w, "waveScale", 6);
  surfWidth_ = numFrom(w, "surfWidth", 1.2f);
  Lighting li = stageLighting(d);
  Rgb deep = toLinear(rgbFrom(subOf(w, "color"), {0.05f, 0.2f, 0.3f}));
  // The water's body is lit by the sky only; its surface adds the mirrored sky below.
  deep_ = {deep.r * (li.ambientSky.r + li.sun.r * 0.3f), deep.g * (li.ambientSky.g + li.sun.g * 0.3f),
           deep.b * (li.ambientSky.b + li.sun.b * 0.3f)};
  Rgb surf = toLinear(rgbFrom(subOf(w, "surf"), {0.9f, 0.9f, 0.88f}));
  float sun = std::max(li.sunDir.y, 0.f);
  surf_ = {surf.r * (li.ambientSky.r + li.sun.r * sun), surf.g * (li.ambientSky.g + li.sun.g * sun),
           surf.b * (li.ambientSky.b + li.sun.b * sun)};
}

Rgb WaterShader::shade(vr::Vec3 p, vr::Vec3 dir, vr::Vec3 cam, float fw, float pixelAngle, const SkyShader& sky) const {
  // Wave slopes from two octaves of noise, crests running along the shore; faded out where a
  // sample covers a wave, so far water turns to a calm mirror instead of shimmering.
  float sx = 0, sz = 0;
  for (float s : {waveScale_, waveScale_ * 0.37f}) {
    float k = 1.f - fw / s;
    if (k <= 0) continue;
    const float e = 0.25f * s, u = p.x / (0.6f * s), v = p.z / s;
    float du = noise_.at(u + e / (0.6f * s), v) - noise_.at(u - e / (0.6f * s), v);
    float dv = noise_.at(u, v + e / s) - noise_.at(u, v - e / s);
    sx += waveHeight_ * k * du / (2 * e) * s;
    sz += waveHeight_ * k * dv / (2 * e) * s;
  }
  vr::Vec3 n = vr::Vec3{-sx, 1, -sz}.normalized();
  float cosI = std::clamp(-vr::Vec3::dot(dir, n), 0.f, 1.f);
  vr::Vec3 r = dir + n * (2 * cosI);
  r.y = std::max(r.y, 0.004f);
  r = r.normalized();
  float fresnel = 0.02f + 0.98f * std::pow(1.f - cosI, 5.f);
  Rgb c = mix(deep_, sky.color(r, cam, pixelAngle * 2.f), fresnel);
  // Surf where the waves break on the shore, broken up along it.
  float off = float(side_) * p.x - shore_;
  if (surfWidth_ > 0 && off < 2.5f * surfWidth_) {
    float foam = stripe(off, fw, 0, surfWidth_) * (0.6f + 0.4f * noise_.filtered(p.z, p.x, 3.f, fw));
    foam += 0.4f * stripe(off, fw, 1.6f * surfWidth_, 2.2f * surfWidth_) * std::max(0.f, noise_.filtered(p.z + 50.f, 0, 5.f, fw));
    c = mix(c, surf_, std::clamp(foam, 0.f, 1.f));
  }
  return c;
}

}  // namespace stagebuild
