#include "tools/stagebuild/wet_road.h"

#include <algorithm>
#include <cmath>

namespace stagebuild {

WetRoad::WetRoad(const StageDesc& d, const Scene& scene) : scene_(scene), noise_(515) {
  const auto& w = subOf(subOf(d.look, "ground"), "wet");
  if (w.empty()) return;
  enabled_ = true;
  reach_ = d.roadHalfWidth + numFrom(subOf(d.look, "ground"), "shoulderWidth", 1.0f);
  strength_ = numFrom(w, "lamps", 1.0f);
  gloss_ = numFrom(w, "gloss", 0.05f);
  puddles_ = numFrom(w, "puddles", 0.5f);
  skyShare_ = numFrom(w, "sky", 0.2f);
  const auto& sl = subOf(subOf(d.look, "scenery"), "streetLights");
  Rgb c = toLinear(rgbFrom(subOf(sl, "lampColor"), {1, 0.85f, 0.6f}));
  float glow = numFrom(sl, "lampGlow", 2.0f);
  lamp_ = {c.r * glow, c.g * glow, c.b * glow};
}

Rgb WetRoad::mirrored(vr::Vec3 p, vr::Vec3 dir, float fw, const SkyShader& sky) const {
  // Puddles mirror sharply, the damp asphalt between them dully.
  float wet = std::clamp(0.55f + 0.9f * noise_.filtered(p.x * 1.6f, p.z * 0.3f, 2.5f, fw), 0.f, 1.f);
  wet = (1.f - puddles_) + puddles_ * wet;
  const vr::Vec3 r{dir.x, -dir.y, dir.z};
  float cosI = std::max(0.f, r.y);
  float fresnel = 0.03f + 0.97f * std::pow(1.f - cosI, 5.f);
  Rgb c = sky.haze(r);
  c = {c.r * skyShare_ * fresnel, c.g * skyShare_ * fresnel, c.b * skyShare_ * fresnel};
  if (strength_ <= 0 || scene_.lamps.empty() || r.y <= 1e-4f) return {c.r * wet, c.g * wet, c.b * wet};
  // The lamps this reflected ray passes: those ahead, where the ray climbs to their height.
  const auto& lamps = scene_.lamps;
  const float h = lamps.front().pos.y;
  const float zHit = p.z + r.z * (h / r.y);
  const float window = 40.f + 0.8f * (zHit - p.z);
  auto it = std::lower_bound(lamps.begin(), lamps.end(), std::max(p.z, zHit - window),
                             [](const Lamp& l, float v) { return l.pos.z < v; });
  // Microfacet lobe about the half vector: rough water on asphalt stretches each lamp into a
  // streak down the picture towards the camera. Wider on the damp parts than on the puddles.
  const float m = gloss_ * (1.6f - 0.8f * wet), inv = 1.f / (m * m);
  const vr::Vec3 toEye = -dir;
  float e = 0;
  for (; it != lamps.end() && it->pos.z < zHit + window; ++it) {
    vr::Vec3 l = it->pos - p;
    float len = l.length();
    vr::Vec3 hv = l / len + toEye;
    float hy = hv.y;
    if (hy <= 0) continue;
    float tan2 = (hv.x * hv.x + hv.z * hv.z) / (hy * hy);
    if (tan2 * inv > 9.f) continue;
    e += std::exp(-tan2 * inv) * (900.f / (900.f + len * len));
  }
  e *= strength_ * fresnel * wet;
  return {c.r * wet + lamp_.r * e, c.g * wet + lamp_.g * e, c.b * wet + lamp_.b * e};
}

}  // namespace stagebuild
