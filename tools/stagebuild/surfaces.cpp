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
  bannerHalfWidth_ = scene.bannerHalfWidth;
  bannerFace_ = scene.bannerFace;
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

namespace {

// The word on the banner in 5 x 7 glyphs, one column of space between letters: rows top-down,
// bit 4 the leftmost column.
constexpr int kGlyphW = 5, kGlyphH = 7, kAdvance = 6, kLetters = 6;
constexpr int kTextCols = kLetters * kAdvance - 1;
constexpr uint8_t kWord[kLetters][kGlyphH] = {
    {0x1f, 0x10, 0x10, 0x1e, 0x10, 0x10, 0x10},  // F
    {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e},  // I
    {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11},  // N
    {0x0e, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0e},  // I
    {0x0f, 0x10, 0x10, 0x0e, 0x01, 0x01, 0x1e},  // S
    {0x11, 0x11, 0x11, 0x1f, 0x11, 0x11, 0x11},  // H
};

bool textBit(int col, int row) {
  if (col < 0 || row < 0 || col >= kTextCols || row >= kGlyphH) return false;
  int c = col % kAdvance;
  return c < kGlyphW && ((kWord[col / kAdvance][row] >> (kGlyphW - 1 - c)) & 1);
}

float textDensity() {
  int on = 0;
  for (int r = 0; r < kGlyphH; ++r)
    for (int c = 0; c < kTextCols; ++c) on += textBit(c, r) ? 1 : 0;
  return float(on) / float(kTextCols * kGlyphH);
}

// Share of the box [a0, a1] x [b0, b1] (in glyph cells: columns from the left, rows from the
// top) covered by the letters, exact for small boxes, the mean ink for big ones.
float textCoverage(float a0, float a1, float b0, float b1) {
  float area = (a1 - a0) * (b1 - b0);
  if (area <= 0) return 0;
  if (a1 - a0 > 4 || b1 - b0 > 4) {
    static const float density = textDensity();
    float ox = std::fmax(0.f, std::fmin(a1, float(kTextCols)) - std::fmax(a0, 0.f));
    float oy = std::fmax(0.f, std::fmin(b1, float(kGlyphH)) - std::fmax(b0, 0.f));
    return density * ox * oy / area;
  }
  float sum = 0;
  for (int r = int(std::floor(b0)); r <= int(std::floor(b1)); ++r)
    for (int c = int(std::floor(a0)); c <= int(std::floor(a1)); ++c) {
      if (!textBit(c, r)) continue;
      float ox = std::fmin(a1, float(c + 1)) - std::fmax(a0, float(c));
      float oy = std::fmin(b1, float(r + 1)) - std::fmax(b0, float(r));
      if (ox > 0 && oy > 0) sum += ox * oy;
    }
  return sum / area;
}

}  // namespace

Rgb SurfaceShader::banner(const Tri& t, vr::Vec3 p, float fw) const {
  // The banner is a lit sign: its underside glows like its face, so passing beneath it never
  // shows a dark unlit strip along the top of the picture.
  if (t.n.y < -0.5f) return scaled(bannerFace_, bannerGlow_ * 0.8f);
  if (t.n.y > 0.5f) return t.color;
  const float h = bannerTop_ - bannerBottom_;
  const float v = (p.y - bannerBottom_) / h;
  Rgb c = scaled(std::fabs(t.n.z) > 0.5f ? bannerFace_ : t.color, bannerGlow_);
  if (v < 0 || v > 1) return c;
  // One row of checks along the top and the bottom edge.
  const float cell = 0.17f * h;
  float strips = stripe(p.y, fw, bannerBottom_, bannerBottom_ + cell) + stripe(p.y, fw, bannerTop_ - cell, bannerTop_);
  if (strips > 0) {
    float a = dashes(p.x + 100.f * cell, fw, cell, 2 * cell);
    float b = dashes(p.y - bannerBottom_, fw, cell, 2 * cell);
    float black = a * (1 - b) + b * (1 - a);
    Rgb chk = scaled(mix(Rgb{0.9f, 0.9f, 0.9f}, Rgb{0.02f, 0.02f, 0.02f}, black), bannerGlow_);
    c = mix(c, chk, std::fmin(strips, 1.f));
  }
  // The word across the middle, on the face towards the approaching camera.
  if (t.n.z < -0.5f) {
    const float px = std::fmin(0.48f * h / float(kGlyphH), 1.6f * bannerHalfWidth_ / float(kTextCols));
    const float left = -0.5f * float(kTextCols) * px, top = bannerBottom_ + 0.5f * h + 0.5f * float(kGlyphH) * px;
    float a = (p.x - left) / px, b = (top - p.y) / px, f = 0.5f * fw / px;
    float ink = textCoverage(a - f, a + f, b - f, b + f);
    if (ink > 0) c = mix(c, scaled(Rgb{0.95f, 0.95f, 0.92f}, bannerGlow_), ink);
  }
  return c;
}

Rgb SurfaceShader::shade(const Tri& t, vr::Vec3 p, float fw) const {
  switch (t.material) {
    case kWindows: return windows(t, p, fw);
    case kBanner: return banner(t, p, fw);
    default: return t.color;
  }
}

}  // namespace stagebuild
