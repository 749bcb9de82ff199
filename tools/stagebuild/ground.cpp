/*
 * Computes the lit linear colour of one ground sample at a time. The constructor turns the stage's
 * look into linear colours, paint strips and shadow buckets, and the const methods only read these
 * afterwards. shade() takes the surface colour from roadAlbedo or sideAlbedo, adds up sky,
 * shadowed sun, lamps and headlights, and multiplies the two. The filter widths fx and fz are
 * passed down to the patterns, so a distant sample blends them instead of flickering.
 */
#include "tools/stagebuild/ground.h"

#include <algorithm>
#include <cmath>

namespace stagebuild {
namespace {

Rgb mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb scaled(Rgb c, float s) { return {c.r * s, c.g * s, c.b * s}; }
float clamp01(float v) { return v < 0 ? 0.f : (v > 1 ? 1.f : v); }
float smooth(float e0, float e1, float v) {
  float t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
// The fallback goes through toLinear as well, so defaults are written in the same encoding as the
// stage's own colours.
Rgb linearOf(const nlohmann::json& j, const char* key, Rgb fallback) { return toLinear(rgbFrom(subOf(j, key), fallback)); }

}  // namespace

GroundShader::GroundShader(const StageDesc& d, const Scene& scene)
    : scene_(scene), noise_(7), noise2_(1234), light_(stageLighting(d)) {
  roadHalf_ = d.roadHalfWidth;
  asphalt_ = toLinear(d.asphalt);
  asphalt2_ = toLinear(d.asphalt2);
  Rgb edge = toLinear(d.edgeColor);
  // A dash of 0 marks a solid line: roadAlbedo then leaves the dash pattern out.
  for (int s : {-1, 1}) {
    float c = float(s) * d.edgeLineX;
    paint_.push_back({c - 0.5f * d.edgeLineWidth, c + 0.5f * d.edgeLineWidth, 0, 0, edge});
  }
  // The period is dash plus gap: 3 painted and 6 bare repeat every 9. These strips come after the
  // edge lines and so cover them where they overlap.
  for (const auto& m : d.markings)
    paint_.push_back({m.x - 0.5f * m.width, m.x + 0.5f * m.width, m.dash, m.dash + m.gap, toLinear(m.color)});
  const auto& road = subOf(d.look, "road");
  if (road.contains("wheelTracks"))
    for (const auto& t : road.at("wheelTracks")) wheelTracks_.push_back(t.get<float>());
  const auto& joints = subOf(road, "joints");
  // Spacing 0, the default, means a road without joints.
  jointSpacing_ = numFrom(joints, "spacing", 0);
  jointWidth_ = numFrom(joints, "width", 0.3f);
  jointDark_ = numFrom(joints, "darken", 0.35f);
  const auto& fin = subOf(d.look, "finish");
  finishZ_ = scene.finishZ;
  finishDepth_ = numFrom(fin, "lineDepth", 1.6f);
  finishCell_ = numFrom(fin, "cell", 0.5f);

  const auto& g = subOf(d.look, "ground");
  shoulderWidth_ = numFrom(g, "shoulderWidth", 1.0f);
  shoulder_ = linearOf(g, "shoulder", {0.45f, 0.42f, 0.38f});
  sidewalk_ = g.value("sidewalk", false);
  kerbWidth_ = numFrom(g, "kerbWidth", 0.3f);
  tileSize_ = numFrom(g, "tileSize", 1.5f);
  kerb_ = linearOf(g, "kerb", {0.6f, 0.6f, 0.58f});
  land_ = linearOf(g, "color", {0.3f, 0.45f, 0.2f});
  land2_ = linearOf(g, "color2", {0.38f, 0.5f, 0.22f});
  land3_ = linearOf(g, "color3", {0.45f, 0.4f, 0.28f});
  landScale_ = numFrom(g, "scale", 16);
  land3Share_ = numFrom(g, "color3Share", 0.15f);

  // Shadows fall away from the sun; low suns stretch them, here capped to stay plausible.
  shadowStrength_ = numFrom(subOf(d.look, "light"), "shadow", 0.55f);
  // The floor also keeps the divisions below away from zero. With sunDir x 0.6 and y 0.8 the shift
  // is -0.3375 per unit of height, so a blob of height 4 throws its shadow 1.35 towards negative
  // x.
  float sy = std::max(light_.sunDir.y, 0.2f);
  shadowDx_ = -light_.sunDir.x / sy * 0.45f;
  shadowDz_ = -light_.sunDir.z / sy * 0.45f;
  // Without blobs the buckets stay empty, which shadowAt reads as full sun; the start values of z0
  // and z1 would give no usable size.
  if (!scene.blobs.empty()) {
    float z0 = 1e9f, z1 = -1e9f;
    for (const auto& b : scene.blobs) {
      z0 = std::min(z0, b.z);
      z1 = std::max(z1, b.z);
    }
    blobZ0_ = z0 - 20;
    // Blobs from z 0 to 100 give 12 + 4 = 16 buckets, covering -20 to 140. The spare ones at both
    // ends take shadows shifted past the outermost blobs.
    blobBuckets_.assign(size_t((z1 - blobZ0_) / 10) + 4, {});
    for (const auto& b : scene.blobs) {
      // Filed by the centre of the shadow, not of the object, because shadowAt searches around the
      // shaded point.
      float cz = b.z + shadowDz_ * b.height;
      int k = int((cz - blobZ0_) / 10);
      if (k >= 0 && k < int(blobBuckets_.size())) blobBuckets_[size_t(k)].push_back(b);
    }
  }
  const auto& night = subOf(d.look, "night");
  const auto& lamp = subOf(night, "lampPool");
  lampColor_ = linearOf(lamp, "color", {1, 0.8f, 0.55f});
  lampRadius_ = numFrom(lamp, "radius", 3.0f);
  // Intensity 0, the default here and for the headlights, switches the light off before any work
  // is done for it.
  lampIntensity_ = numFrom(lamp, "intensity", 0);
  const auto& head = subOf(night, "headlights");
  headColor_ = linearOf(head, "color", {1, 0.95f, 0.85f});
  headIntensity_ = numFrom(head, "intensity", 0);
  headReach_ = numFrom(head, "reach", 30);
}

Rgb GroundShader::roadAlbedo(float x, float z, float fx, float fz) const {
  float f = std::max(fx, fz);
  float n = 0.45f * noise_.filtered(x * 1.7f, z, 0.25f, f) + 0.35f * noise2_.filtered(x, z, 1.8f, f) +
            0.3f * noise_.filtered(x + 91.f, z * 0.6f, 11.f, f);
  Rgb c = mix(asphalt_, asphalt2_, clamp01(0.5f + 0.5f * n));
  // Tyres polish two darker bands per lane.
  for (float t : wheelTracks_) {
    float dx = std::fabs(x - t);
    // The darkening is 10% up to 0.15 from the track's centre, 5% at 0.375 and gone at 0.6.
    if (dx < 0.6f) c = scaled(c, 1.f - 0.1f * (1 - smooth(0.15f, 0.6f, dx)));
  }
  if (jointSpacing_ > 0) {
    float j = dashes(z, fz, jointWidth_, jointSpacing_);
    c = scaled(c, 1.f - jointDark_ * j);
  }
  for (const auto& p : paint_) {
    // Skips strips the sample's footprint cannot touch before the costlier filtering.
    if (x + fx < p.x0 || x - fx > p.x1) continue;
    float cov = stripe(x, fx, p.x0, p.x1);
    if (p.dash > 0) cov *= dashes(z, fz, p.dash, p.period);
    if (cov <= 0) continue;
    float wear = 0.85f + 0.15f * noise2_.filtered(x * 3.f, z * 0.5f, 0.6f, f);
    c = mix(c, scaled(p.color, wear), cov);
  }
  // The finish line: a band of checks across the road.
  float fz0 = finishZ_ - 0.5f * finishDepth_, fz1 = finishZ_ + 0.5f * finishDepth_;
  if (z + fz > fz0 && z - fz < fz1) {
    float inBand = stripe(z, fz, fz0, fz1);
    // Two rows of checks: long enough along the road to survive the motion blur.
    float a = dashes(x + roadHalf_, fx, finishCell_, 2 * finishCell_);
    float b = dashes(z - fz0, fz, 0.5f * finishDepth_, finishDepth_);
    // Exclusive or for partial coverage: a = 1, b = 0 gives black, a = b = 1 gives white, and a =
    // b = 0.5 gives an even grey when the checks are too small to resolve.
    float black = a * (1 - b) + b * (1 - a);
    Rgb chk = mix(Rgb{0.85f, 0.85f, 0.85f}, Rgb{0.02f, 0.02f, 0.02f}, black);
    c = mix(c, chk, inBand);
  }
  return c;
}

Rgb GroundShader::sideAlbedo(float x, float z, float fx, float fz) const {
  float ax = std::fabs(x);
  float f = std::max(fx, fz);
  float inner = roadHalf_ + shoulderWidth_;
  Rgb landC;
  {
    float big = noise2_.at(x / landScale_ + 17.f, z / landScale_);
    float mid = noise_.filtered(x, z, 3.5f, f);
    float fine = noise2_.filtered(x * 1.3f, z, 0.5f, f) + 0.6f * noise_.filtered(x * 2.f, z * 2.f, 0.25f, f);
    landC = mix(land_, land2_, clamp01(0.5f + 0.7f * big + 0.45f * mid));
    // With a share of 0.15 the third colour starts where the remapped noise passes 0.7 and is full
    // at 0.95; a larger share lowers both limits.
    float patch = smooth(1 - 2 * land3Share_, 1 - 2 * land3Share_ + 0.25f, 0.5f + 0.5f * noise_.at(x / 9.f + 40.f, z / 9.f));
    landC = mix(landC, land3_, patch);
    landC = scaled(landC, 1.f + 0.22f * fine);
  }
  // Past the shoulder and the filter width, cov below would leave nothing but land.
  if (ax > inner + f) return landC;
  Rgb sideC;
  if (sidewalk_) {
    float u = ax - roadHalf_;
    // The 100 tiles keep the fmod argument positive, since u dips below 0 for samples just inside
    // the road edge. With tileSize 1.5, u = -0.1 becomes 149.9 and lands at 1.4 in its tile.
    float joint = 1.f - stripe(std::fmod(u + 100.f * tileSize_, tileSize_), fx, 0, 0.06f) -
                  dashes(z, fz, 0.06f, tileSize_);
    sideC = scaled(shoulder_, 0.85f + 0.15f * clamp01(joint) + 0.06f * noise_.filtered(x, z, 0.8f, f));
    float k = stripe(u, fx, 0, kerbWidth_);
    sideC = mix(sideC, kerb_, k);
  } else {
    float grit = noise_.filtered(x * 2.f, z * 2.f, 0.3f, f);
    sideC = scaled(shoulder_, 1.f + 0.2f * grit + 0.1f * noise2_.filtered(x, z, 2.f, f));
  }
  // The strip starts 1 unit inside the road edge, so the filter blends land in at the outer side
  // only and none shows between road and shoulder.
  float cov = stripe(ax, fx, roadHalf_ - 1.f, inner);
  return mix(landC, sideC, cov);
}

float GroundShader::shadowAt(float x, float z) const {
  if (blobBuckets_.empty()) return 1.f;
  int k = int((z - blobZ0_) / 10);
  float shade = 1.f;
  // One bucket either way covers shadows reaching up to 10 units, a blob radius of about 9; larger
  // blobs need a wider search.
  for (int j = k - 1; j <= k + 1; ++j) {
    if (j < 0 || j >= int(blobBuckets_.size())) continue;
    for (const auto& b : blobBuckets_[size_t(j)]) {
      float dx = x - (b.x + shadowDx_ * b.height), dz = z - (b.z + shadowDz_ * b.height);
      float r2 = dx * dx + dz * dz, R = b.radius * 1.1f;
      if (r2 >= R * R) continue;
      float s = 1.f - smooth(0.35f * R, R, std::sqrt(r2));
      // The darkest shadow wins; overlapping ones do not add up.
      shade = std::min(shade, 1.f - shadowStrength_ * s);
    }
  }
  return shade;
}

Rgb GroundShader::lampLight(float x, float z) const {
  if (lampIntensity_ <= 0 || scene_.lamps.empty()) return {0, 0, 0};
  float sum = 0;
  const auto& lamps = scene_.lamps;
  const float reach = lampRadius_ * 4.f;
  // The binary search needs scene_.lamps sorted by rising z, and the loop stops at the first lamp
  // beyond the reach for the same reason.
  auto it = std::lower_bound(lamps.begin(), lamps.end(), z - reach,
                             [](const Lamp& l, float v) { return l.pos.z < v; });
  for (; it != lamps.end() && it->pos.z < z + reach; ++it) {
    float dx = x - it->pos.x, dz = z - it->pos.z;
    float d2 = (dx * dx + dz * dz) / (lampRadius_ * lampRadius_);
    // d2 counts in squared lamp radii, so 16 is the reach of 4 radii. One radius away d2 is 1 and
    // the lamp gives about 0.33 of its peak.
    if (d2 > 16.f) continue;
    // A lamp straight above lights like h^3 / (d^2 + h^2)^1.5, faded out at the reach.
    float e = 1.f / ((1 + d2) * std::sqrt(1 + d2)) * (1.f - d2 / 16.f);
    sum += e;
  }
  return scaled(lampColor_, sum * lampIntensity_);
}

Rgb GroundShader::shade(float x, float z, float fx, float fz, float cx, float cz, float yawSin, float yawCos) const {
  float ax = std::fabs(x);
  Rgb albedo;
  // Only samples that straddle the road edge pay for both surfaces, mixed by the share that lies
  // on the road.
  if (ax + fx < roadHalf_ - 0.02f) {
    albedo = roadAlbedo(x, z, fx, fz);
  } else if (ax - fx > roadHalf_ + 0.02f) {
    albedo = sideAlbedo(x, z, fx, fz);
  } else {
    float cov = stripe(ax, fx, 0, roadHalf_);
    albedo = mix(sideAlbedo(x, z, fx, fz), roadAlbedo(x, z, fx, fz), cov);
  }
  // On flat ground sunDir.y is the cosine of the sun's angle, and a sun below the horizon adds
  // nothing. Shadows dim this term alone, so sky and lamps still light a shadowed spot.
  float sun = std::max(light_.sunDir.y, 0.f) * shadowAt(x, z);
  Rgb light{light_.ambientSky.r + light_.sun.r * sun, light_.ambientSky.g + light_.sun.g * sun,
            light_.ambientSky.b + light_.sun.b * sun};
  Rgb lamp = lampLight(x, z);
  light.r += lamp.r;
  light.g += lamp.g;
  light.b += lamp.b;
  if (headIntensity_ > 0) {
    // Along and across the filming car's heading.
    float dx = x - cx, dz = z - cz;
    // At yaw 0, along is dz and across is dx.
    float along = dx * yawSin + dz * yawCos, across = dx * yawCos - dz * yawSin;
    if (along > 2.f) {
      // The beam widens with distance: 10 ahead the spread is 3.7, and 3.7 to the side the light
      // is down to 1/e.
      float spread = 0.9f + 0.28f * along;
      float lat = across / spread;
      // Falls to half at headReach_; the smooth factor rises from 0 at 2 to 1 at 7, so the cut-off
      // near the car leaves no hard edge.
      float e = headIntensity_ * std::exp(-lat * lat) / (1.f + (along / headReach_) * (along / headReach_)) *
                smooth(2.f, 7.f, along);
      light.r += headColor_.r * e;
      light.g += headColor_.g * e;
      light.b += headColor_.b * e;
    }
  }
  return {albedo.r * light.r, albedo.g * light.g, albedo.b * light.b};
}

}  // namespace stagebuild
