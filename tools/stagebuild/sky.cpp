/*
 * Computes the colour of the sky along a view direction and the haze for distant things. The
 * constructor reads the look settings once and fills two tables, indexed by the cosine to the sun,
 * that spare the costly powers per sample. After that, color() lays gradient, glow, sun disc,
 * clouds and stars over each other in this order, and haze() is a mere table lookup. Both are
 * const and only read the prepared values.
 */
#include "tools/stagebuild/sky.h"

#include <algorithm>
#include <cmath>

namespace stagebuild {
namespace {

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float clamp01(float v) { return v < 0 ? 0.f : (v > 1 ? 1.f : v); }
// Also works with e0 above e1, where it falls instead of rising; the sun's rim uses that. The two
// must differ.
float smooth(float e0, float e1, float v) {
  float t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
Rgb linearOf(const nlohmann::json& j, const char* key, Rgb fallback) { return toLinear(rgbFrom(subOf(j, key), fallback)); }

}  // namespace

SkyShader::SkyShader(const StageDesc& d) : noise_(99) {
  const auto& s = subOf(d.look, "sky");
  Lighting li = stageLighting(d);
  sunDir_ = li.sunDir;
  zenith_ = linearOf(s, "zenith", {0.25f, 0.45f, 0.8f});
  horizon_ = linearOf(s, "horizon", {0.7f, 0.8f, 0.9f});
  // The fallback is the raw horizon colour, not horizon_, because linearOf converts it and would
  // otherwise do so twice.
  below_ = linearOf(s, "belowHorizon", rgbFrom(subOf(s, "horizon"), {0.7f, 0.8f, 0.9f}));
  curve_ = numFrom(s, "curve", 0.5f);
  glowColor_ = linearOf(s, "glow", {1, 0.9f, 0.7f});
  glowWidth_ = numFrom(s, "glowWidth", 8);
  sunColor_ = linearOf(s, "sun", {1, 0.97f, 0.9f});
  // sunSize is the radius of the disc in degrees, not its diameter.
  sunCos_ = std::cos(numFrom(s, "sunSize", 1.2f) * float(M_PI) / 180.f);
  sunVisible_ = numFrom(s, "sunBrightness", 3);
  const auto& c = subOf(s, "clouds");
  cloudCover_ = numFrom(c, "cover", 0);
  cloudHeight_ = numFrom(c, "height", 700);
  cloudScale_ = numFrom(c, "scale", 400);
  cloudSoft_ = numFrom(c, "softness", 0.18f);
  cloudLit_ = linearOf(c, "lit", {1, 1, 1});
  cloudShade_ = linearOf(c, "shade", {0.7f, 0.75f, 0.82f});
  stars_ = numFrom(s, "stars", 0);
  const auto& f = subOf(d.look, "fog");
  fogDensity_ = numFrom(f, "density", 0.0012f);
  hazeTint_ = linearOf(f, "color", rgbFrom(subOf(s, "horizon"), {0.7f, 0.8f, 0.9f}));
  // Without a fog colour the mix is 0, so the haze is exactly the sky at the horizon.
  hazeMix_ = f.contains("color") ? numFrom(f, "mix", 0.6f) : 0.f;
  // Two entries more than steps: a cosine of 1 gives index 4096, and the lookup also reads 4097,
  // which repeats the last value.
  glowLut_.resize(kLutSteps + 2);
  hazeLut_.resize(kLutSteps + 2);
  for (int i = 0; i <= kLutSteps + 1; ++i) {
    float u = std::min(float(i) / kLutSteps, 1.f);
    glowLut_[size_t(i)] = glowExact(u);
    // Horizon and glow colours must be set before this loop. It calls glowExact because glowLut_
    // is still being filled.
    Rgb c = gradient(0.f), g = glowExact(2 * u - 1);
    hazeLut_[size_t(i)] = mix(Rgb{c.r + g.r, c.g + g.g, c.b + g.b}, hazeTint_, hazeMix_);
  }
}

Rgb SkyShader::gradient(float y) const {
  // Below the horizon the blend is complete at y = -0.125. Both branches give horizon_ at y = 0,
  // so no edge shows there.
  if (y < 0) return mix(horizon_, below_, clamp01(-y * 8));
  return mix(horizon_, zenith_, std::pow(y, curve_));
}

Rgb SkyShader::glow(float cs) const {
  if (cs <= 0) return {0, 0, 0};
  float p = std::min(cs, 1.f) * kLutSteps;
  int i = int(p);
  float f = p - float(i);
  return mix(glowLut_[size_t(i)], glowLut_[size_t(i) + 1], f);
}

Rgb SkyShader::glowExact(float cs) const {
  if (cs <= 0) return {0, 0, 0};
  // A wide lobe and one with twelve times the exponent add up to 1 at the sun's centre.
  float g = 0.55f * std::pow(cs, glowWidth_) + 0.45f * std::pow(cs, glowWidth_ * 12);
  return {glowColor_.r * g, glowColor_.g * g, glowColor_.b * g};
}

Rgb SkyShader::haze(vr::Vec3 dir) const {
  float l = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  // Straight up or down there is no horizontal direction, so the cosine is taken as 0 instead of
  // dividing by zero.
  float cs = l > 1e-6f ? (dir.x * sunDir_.x + dir.z * sunDir_.z) / l : 0.f;
  float p = (std::clamp(cs, -1.f, 1.f) * 0.5f + 0.5f) * kLutSteps;
  int i = int(p);
  return mix(hazeLut_[size_t(i)], hazeLut_[size_t(i) + 1], p - float(i));
}

Rgb SkyShader::color(vr::Vec3 d, vr::Vec3 cam, float pixelAngle) const {
  Rgb c = gradient(d.y);
  float cs = vr::Vec3::dot(d, sunDir_);
  Rgb g = glow(cs);
  c = {c.r + g.r, c.g + g.g, c.b + g.b};
  // The sun's disc, its rim filtered over one sample.
  if (sunVisible_ > 0 && cs > sunCos_ - 2 * pixelAngle) {
    // Rounding can push the cosine just above 1, where acos gives NaN.
    float ang = std::acos(std::min(cs, 1.f)), rad = std::acos(sunCos_);
    float k = smooth(rad + pixelAngle, rad - pixelAngle, ang) * smooth(-0.01f, 0.01f, d.y);
    c = mix(c, Rgb{sunColor_.r * sunVisible_, sunColor_.g * sunVisible_, sunColor_.b * sunVisible_}, k);
  }
  if (cloudCover_ > 0 && d.y > 0.015f) {
    // Distance to the cloud layer along the ray. The limit on d.y above keeps it finite: at 0.015
    // and a height of 700 it is about 46700.
    float t = (cloudHeight_ - cam.y) / d.y;
    float px = cam.x + d.x * t, pz = cam.z + d.z * t;
    float fw = t * pixelAngle / d.y;  // footprint on the cloud layer grows towards the horizon
    float n = 0.55f * noise_.filtered(px, pz, cloudScale_, fw) + 0.3f * noise_.filtered(px + 5000.f, pz, cloudScale_ * 0.4f, fw) +
              0.15f * noise_.filtered(px, pz + 7000.f, cloudScale_ * 0.15f, fw);
    float v = 0.5f + 0.5f * n;
    // With cover 0.4 and softness 0.18 the clouds fade in between v = 0.42 and 0.78.
    float cov = smooth(1.f - cloudCover_ - cloudSoft_, 1.f - cloudCover_ + cloudSoft_, v);
    cov *= smooth(0.015f, 0.15f, d.y);
    if (cov > 0) {
      // Thicker parts are shaded underneath; the side towards the sun is brighter.
      float thick = smooth(1.f - cloudCover_, 1.f, v);
      Rgb cc = mix(cloudLit_, cloudShade_, thick * 0.8f);
      Rgb gg = glow(cs);
      cc = {cc.r + gg.r * 0.5f, cc.g + gg.g * 0.5f, cc.b + gg.b * 0.5f};
      c = mix(c, cc, cov * 0.92f);
    }
  }
  if (stars_ > 0 && d.y > 0.02f) {
    // Stars on a grid of directions: one candidate per cell, drawn as a filtered dot.
    const float cell = 0.012f;
    float az = std::atan2(d.x, d.z), el = std::asin(std::clamp(d.y, -1.f, 1.f));
    float u = az / cell, v = el / cell;
    int iu = int(std::floor(u)), iv = int(std::floor(v));
    float h = hash01(iu, iv, 5);
    if (h < stars_) {
      float ou = hash01(iu, iv, 11), ov = hash01(iu, iv, 17);
      // The star stays between 0.2 and 0.8 of its cell, since neighbouring cells do not draw it
      // and would cut it off. cos(el) turns the azimuth difference into a true angle, which
      // shrinks towards the zenith.
      float du = (u - (float(iu) + 0.2f + 0.6f * ou)) * cell * std::cos(el), dv = (v - (float(iv) + 0.2f + 0.6f * ov)) * cell;
      float r2 = (du * du + dv * dv) / (pixelAngle * pixelAngle);
      float b = 0.6f * std::exp(-r2 * 1.5f) * (0.2f + 0.8f * hash01(iu, iv, 23)) * smooth(0.02f, 0.2f, d.y);
      c = {c.r + b * 0.9f, c.g + b * 0.92f, c.b + b};
    }
  }
  return c;
}

}  // namespace stagebuild
