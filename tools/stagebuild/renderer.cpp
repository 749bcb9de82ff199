/*
 * Turns one camera pose into rows of 8-bit RGB. The constructor reads the look settings and builds
 * the gamma table; render() then rasterises the scenery into the caller's workspace and colours
 * each pixel through sample(), which picks scenery, ground, water or sky along the ray. Colours
 * stay linear until the samples are averaged, and only then go through exposure, tone mapping,
 * gamma and dither.
 */
#include "tools/stagebuild/renderer.h"

#include <algorithm>
#include <cmath>

namespace stagebuild {
namespace {

constexpr int kGammaSteps = 4096;

// Soft shoulder above 0.8 so glowing lamps and the sun roll off instead of clipping hard.
float toneMap(float c) {
  // The curve leaves 0.8 with slope 1, so there is no visible kink, and nears 1 without passing
  // it: 1.0 maps to about 0.926.
  if (c <= 0.8f) return c < 0 ? 0.f : c;
  return 0.8f + 0.2f * (1.f - std::exp(-(c - 0.8f) / 0.2f));
}

// 4 x 4 ordered dither in units of one byte, against banding in the sky.
constexpr float kBayer[16] = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

}  // namespace

StageRenderer::StageRenderer(const StageDesc& d, const Lens& lens, const Scene& scene, int width, int height,
                             int supersample)
    : scene_(scene), lens_(lens), w_(width), h_(height), ss_(std::max(1, supersample)),
      ground_(d, scene), sky_(d), surfaces_(d, scene), water_(d), wet_(d, scene) {
  speed_ = d.speed;
  const auto& r = subOf(d.look, "render");
  // Seconds the shutter stays open, from a share of the frame time: 0.3 at 30 frames a second is
  // 0.01.
  shutter_ = numFrom(r, "shutter", 0.3f) / float(kFps);
  drawDistance_ = std::min(lens.farPlane * 1.4f, numFrom(r, "drawDistance", 1400));
  exposure_ = numFrom(r, "exposure", 1.0f);
  gamma_.resize(kGammaSteps + 1);
  // Tabulates the sRGB curve in byte units (0.5 gives about 187.5), with one entry past the last
  // step so that 1.0 has its own.
  for (int i = 0; i <= kGammaSteps; ++i) {
    double l = double(i) / kGammaSteps;
    double s = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    gamma_[size_t(i)] = float(std::clamp(s * 255.0, 0.0, 255.0));
  }
}

Rgb StageRenderer::sample(const View& v, float sx, float sy, float depth, uint32_t tri, vr::Vec3 dX, vr::Vec3 dY,
                          float yawSin, float yawCos, float pixelAngle) const {
  vr::Vec3 d = v.ray(sx, sy);
  float len = d.length();
  // The ray is scaled to advance one unit of camera depth, so this compares directly with the
  // triangle's depth. From a height of 2 with d.y at -0.1 the ground is at 20: a triangle at 15
  // hides it, one at 25 is hidden. Rays at or above the horizon get -1.
  float groundT = d.y < -1e-7f ? -v.pos.y / d.y : -1.f;
  Rgb c;
  float dist;
  if (tri != kNoTriangle && (groundT < 0 || depth < groundT)) {
    const Tri& t = scene_.tris[tri];
    vr::Vec3 p = v.pos + d * depth;
    dist = depth * len;
    float cosI = std::fabs(vr::Vec3::dot(t.n, d)) / len;
    // A surface seen at a slant covers more per sample; the limit of 0.25 stops that growth at
    // four times.
    float fw = dist * pixelAngle / std::max(cosI, 0.25f);
    c = surfaces_.shade(t, p, fw);
  } else if (groundT > 0) {
    // Below, the part of d taken off each step cancels its y, so the moved point stays on the
    // ground plane.
    vr::Vec3 p = v.pos + d * groundT;
    // How far the ground point moves for one sample step across and down the picture.
    vr::Vec3 hx = (dX - d * (dX.y / d.y)) * groundT, hy = (dY - d * (dY.y / d.y)) * groundT;
    float fx = std::fabs(hx.x) + std::fabs(hy.x) + 1e-4f;
    // Adds the distance driven while the shutter is open, which blurs the ground along the road;
    // the small constant keeps the width above zero.
    float fz = std::fabs(hx.z) + std::fabs(hy.z) + 1e-4f + speed_ * shutter_;
    if (water_.covers(p.x)) {
      c = water_.shade(p, d / len, v.pos, std::max(fx, fz), pixelAngle, sky_);
    } else {
      c = ground_.shade(p.x, p.z, fx, fz, v.pos.x, v.pos.z, yawSin, yawCos);
      if (wet_.covers(p.x)) {
        Rgb m = wet_.mirrored(p, d / len, std::max(fx, fz), sky_);
        c = {c.r + m.r, c.g + m.g, c.b + m.b};
      }
    }
    dist = groundT * len;
  } else {
    return sky_.color(d / len, v.pos, pixelAngle);
  }
  // The share of haze grows with distance: a density of 0.001 over 1000 units gives 0.63. Sky rays
  // have already returned.
  float fog = 1.f - std::exp(-sky_.fogDensity() * dist);
  Rgb hz = sky_.haze(d / len);
  return {c.r + (hz.r - c.r) * fog, c.g + (hz.g - c.g) * fog, c.b + (hz.b - c.b) * fog};
}

void StageRenderer::render(const Pose& pose, Workspace& ws, std::vector<uint8_t>& rgb) const {
  const int sw = w_ * ss_, sh = h_ * ss_;
  View v(pose, lens_, sw, sh);
  ws.samples.reset(sw, sh);
  rasterizeScene(scene_, v, lens_.nearPlane, drawDistance_, ws.samples);
  rgb.resize(size_t(w_) * size_t(h_) * 3);
  const vr::Vec3 dX = v.right * (2.f * v.tanX / float(sw)), dY = v.up * (-2.f * v.tanY / float(sh));
  const float pixelAngle = 2.f * v.tanY / float(sh);
  const float fs = float(ss_);
  vr::Vec3 flat = vr::Vec3{v.forward.x, 0, v.forward.z}.normalized();
  const float yawSin = flat.x, yawCos = flat.z;
  const float norm = exposure_ / float(ss_ * ss_);
  const auto& depth = ws.samples.depth;
  const auto& tri = ws.samples.tri;
  for (int oy = 0; oy < h_; ++oy) {
    uint8_t* out = &rgb[size_t(oy) * size_t(w_) * 3];
    for (int ox = 0; ox < w_; ++ox) {
      size_t first = size_t(oy * ss_) * size_t(sw) + size_t(ox * ss_);
      uint32_t id = tri[first];
      bool uniform = true;
      // Pixels with no triangle in any sample count as uniform too, so the centre ray alone
      // chooses between ground and sky there.
      for (int j = 0; j < ss_ && uniform; ++j)
        for (int i = 0; i < ss_; ++i)
          if (tri[first + size_t(j) * size_t(sw) + size_t(i)] != id) {
            uniform = false;
            break;
          }
      Rgb sum;
      if (uniform) {
        // One surface fills the pixel: its patterns are filtered analytically, so one sample
        // at the centre with the pixel's footprint stands for all of them.
        float cx = float(ox * ss_) + 0.5f * fs, cy = float(oy * ss_) + 0.5f * fs;
        float dc = depth[first];
        if (id != kNoTriangle) {
          // Depth at the centre from the plane through the first sample (flat triangles).
          const Tri& t = scene_.tris[id];
          vr::Vec3 d = v.ray(cx, cy);
          float denom = vr::Vec3::dot(t.n, d);
          dc = std::fabs(denom) > 1e-9f ? vr::Vec3::dot(t.n, t.p[0] - v.pos) / denom : dc;
          // Written as a negation so that NaN also falls back to the first sample's depth.
          if (!(dc > 0)) dc = depth[first];
        }
        Rgb c = sample(v, cx, cy, dc, id, dX * fs, dY * fs, yawSin, yawCos, pixelAngle * fs);
        // Weighs the single sample as a full set, since norm divides by the sample count: 4 at a
        // supersample of 2.
        float k = float(ss_ * ss_);
        sum = {c.r * k, c.g * k, c.b * k};
      } else {
        for (int j = 0; j < ss_; ++j)
          for (int i = 0; i < ss_; ++i) {
            size_t at = first + size_t(j) * size_t(sw) + size_t(i);
            Rgb c = sample(v, float(ox * ss_ + i) + 0.5f, float(oy * ss_ + j) + 0.5f, depth[at], tri[at], dX, dY,
                           yawSin, yawCos, pixelAngle);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
          }
      }
      // Added before the cast cuts off the fraction, this rounds up in proportion: a value of
      // 100.25 becomes 101 in 4 of every 16 pixels and 100 in the rest.
      float dither = (kBayer[(oy & 3) * 4 + (ox & 3)] + 0.5f) / 16.f;
      const float ch[3] = {sum.r, sum.g, sum.b};
      for (int c = 0; c < 3; ++c) {
        float l = toneMap(ch[c] * norm);
        float pos = std::min(l, 1.f) * float(kGammaSteps);
        int i = int(pos);
        float f = pos - float(i);
        // At full white i is the last entry, so there is no next one to blend towards.
        float s = gamma_[size_t(i)] + (i < kGammaSteps ? (gamma_[size_t(i) + 1] - gamma_[size_t(i)]) * f : 0.f);
        out[ox * 3 + c] = uint8_t(std::min(255.f, s + dither));
      }
    }
  }
}

}  // namespace stagebuild
