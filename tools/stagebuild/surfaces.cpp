#include "tools/stagebuild/surfaces.h"

#include "tools/stagebuild/noise.h"

#include <cmath>

namespace stagebuild {
namespace {

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scaled(Rgb c, float s) { return {c.r * s, c.g * s, c.b * s}; }
Rgb linearOf(const nlohmann::json& j, const char* key, Rgb fallback) { return toLinear(rgbFrom(subOf(j, key), fallback)); }

}  // namespace

SurfaceShader::SurfaceShader(const StageDesc& d, const Scene& scene) {
  bannerBottom_ = scene.bannerBottom;
  bannerTop_ = scene.bannerTop;
  bannerGlow_ = numFrom(subOf(d.look, "finish"), "glow", 1.0f);
  const auto& b = subOf(subOf(d.look, "scenery"), "buildings");
  cellW_ = numFrom(b, "windowCell", 3.0f);
  cellH_ = numFrom(b, "floorHeight", 3.4f);
  winW_ = numFrom(b, "windowWidth", 1.9f);
  winH_ = numFrom(b, "windowHeight", 1.7f);
  litShare_ = numFrom(b, "litShare", 0.45f);
  groundFloor_ = numFrom(b, "groundFloor", 4.0f);
  lit_ = linearOf(b, "windowLit", {1.0f, 0.82f, 0.5f});
  lit2_ = linearOf(b, "windowLit2", {0.75f, 0.85f, 1.0f});
  glass_ = linearOf(b, "glass", {0.05f, 0.06f, 0.09f});
}

Rgb SurfaceShader::windows(const Tri& t, vr::Vec3 p, float fw) const {
  // Along the facade: z for walls facing sideways, x for walls facing along the road.
  float u = std::fabs(t.n.x) > std::fabs(t.n.z) ? p.z : p.x;
  float v = p.y - groundFloor_;
  if (v < 0) {
    // Shop fronts: one wide lit band at street level.
    // Shop fronts: lit windows at street level with piers between them.
    float band = stripe(p.y, fw, 0.6f, groundFloor_ - 1.2f) * dashes(u, fw, 4.2f, 5.0f);
    int shop = int(std::floor(u / 5.f));
    float on = hash01(shop, 77, uint32_t(t.seed)) < 0.55f ? 0.5f + 0.5f * hash01(shop, 78, 3u) : 0.08f;
    return mix(t.color, scaled(mix(lit_, lit2_, hash01(shop, 79, 5u) < 0.3f ? 1.f : 0.f), on), band * 0.9f);
  }
  float gu = (cellW_ - winW_) * 0.5f, gv = (cellH_ - winH_) * 0.5f;
  float cu = dashes(u - gu, fw, winW_, cellW_), cv = dashes(v - gv, fw, winH_, cellH_);
  float cov = cu * cv;
  if (cov <= 0.001f) return t.color;
  int iu = int(std::floor(u / cellW_)), iv = int(std::floor(v / cellH_));
  float h = hash01(iu, iv, uint32_t(t.seed) * 31u + 3u);
  Rgb win = glass_;
  if (h < litShare_) {
    float k = hash01(iu, iv, 901u);
    win = scaled(mix(lit_, lit2_, k < 0.7f ? 0.f : 1.f), 0.7f + 0.6f * hash01(iu, iv, 457u));
  }
  // Far away the pattern averages to the share of lit glass instead of flickering.
  float far = fw / cellW_;
  if (far > 0.5f) {
    Rgb avg = mix(glass_, scaled(mix(lit_, lit2_, 0.3f), 1.0f), litShare_);
    float k = std::fmin((far - 0.5f) * 2.f, 1.f);
    win = mix(win, avg, k);
  }
  return mix(t.color, win, cov);
}

Rgb SurfaceShader::banner(const Tri& t, vr::Vec3 p, float fw) const {
  if (std::fabs(t.n.y) > 0.5f) return t.color;
  float h = bannerTop_ - bannerBottom_;
  float v = (p.y - bannerBottom_) / h;
  Rgb c = scaled(t.color, bannerGlow_);
  float mid = stripe(p.y, fw, bannerBottom_ + 0.22f * h, bannerTop_ - 0.22f * h);
  if (mid <= 0 || v < 0 || v > 1) return c;
  float cell = 0.28f * h;
  float a = dashes(p.x + 100.f * cell, fw, cell, 2 * cell), b = dashes(p.y - bannerBottom_, fw, cell, 2 * cell);
  float black = a * (1 - b) + b * (1 - a);
  Rgb chk = scaled(mix(Rgb{0.9f, 0.9f, 0.9f}, Rgb{0.02f, 0.02f, 0.02f}, black), bannerGlow_);
  return mix(c, chk, mid);
}

Rgb SurfaceShader::shade(const Tri& t, vr::Vec3 p, float fw) const {
  switch (t.material) {
    case kWindows: return windows(t, p, fw);
    case kBanner: return banner(t, p, fw);
    default: return t.color;
  }
}

}  // namespace stagebuild
