/*
 * Turns the "look" part of a stage description into a list of triangles whose lighting is already
 * worked into their colours. One Builder carries the output scene, the light and a single seeded
 * random generator. The scenery functions draw their random numbers from it and append triangles
 * through face(), so the order of the calls in buildScene() affects where things land and how they
 * look. Alongside the triangles they leave ground shadows, lamps and the banner's measures in the
 * scene for the shaders. Grouping the triangles into slices along z comes last, because it needs
 * the complete list.
 */
#include "tools/stagebuild/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace stagebuild {

// Raises each channel to the power 2.2, so a mid grey of 0.5 becomes about 0.218. Components must
// not be negative, since a fractional power of a negative number is NaN.
Rgb toLinear(Rgb c) { return {std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)}; }

namespace {
using vr::Vec3;
// A missing key, or a parent that is no object, yields one shared empty object, so lookups can be
// nested without testing each level. The result is a reference into j or to that static object, so
// j has to stay alive while it is used.
const nlohmann::json& sub(const nlohmann::json& j, const char* key) {
  static const nlohmann::json empty = nlohmann::json::object();
  return j.is_object() && j.contains(key) ? j.at(key) : empty;
}
Rgb scale(Rgb c, float s) { return {c.r * s, c.g * s, c.b * s}; }
Rgb mul(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
Rgb add(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
}  // namespace

// Azimuth turns from +z towards +x and elevation rises from the horizon. The defaults of 30 and 40
// degrees give the unit vector (0.383, 0.643, 0.663).
Lighting stageLighting(const StageDesc& d) {
  const auto& l = sub(d.look, "light");
  Lighting li;
  float az = numFrom(l, "sunAzimuth", 30) * float(M_PI) / 180, el = numFrom(l, "sunElevation", 40) * float(M_PI) / 180;
  li.sunDir = {std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
  // The colour is made linear first and scaled afterwards, so doubling the intensity doubles the
  // light instead of raising it by a power.
  li.sun = scale(toLinear(rgbFrom(sub(l, "sunColor"), {1, 0.95f, 0.85f})), numFrom(l, "sunIntensity", 1.0f));
  // Sky and ground ambient share the one "ambient" strength; only their colours differ.
  li.ambientSky = scale(toLinear(rgbFrom(sub(l, "ambientSky"), {0.55f, 0.65f, 0.8f})), numFrom(l, "ambient", 0.35f));
  li.ambientGround = scale(toLinear(rgbFrom(sub(l, "ambientGround"), {0.45f, 0.42f, 0.35f})), numFrom(l, "ambient", 0.35f));
  return li;
}

namespace {

// Mountains: sharp peaks on the ridge line, and snow above a height.
struct RidgeLook {
  // The defaults switch both features off: zero peaks add nothing to the height, and a snow line
  // at 1e9 lies above the crests.
  float peaks = 0, snowLine = 1e9f;
  Rgb snow;
};

// Holds the description and the scene by reference, so both must outlive it. The scenery functions
// also reach s_ directly to add ground shadows.
class Builder {
 public:
  Builder(const StageDesc& d, Scene& s, uint32_t seed) : d_(d), s_(s), rng_(seed), light_(stageLighting(d)) {}

  // Drops the low 8 bits and keeps 24, which a float holds exactly. The result runs from 0 up to
  // just below 1 and does not reach 1.
  float u01() { return float(rng_() >> 8) * (1.f / 16777216.f); }
  float range(float a, float b) { return a + (b - a) * u01(); }
  // An array in the description replaces the default range and needs at least two numbers. One
  // random number is drawn either way, so adding a range does not shift the draws that follow.
  float range(const nlohmann::json& j, const char* key, float a, float b) {
    if (j.contains(key) && j.at(key).is_array()) return range(j.at(key)[0].get<float>(), j.at(key)[1].get<float>());
    return range(a, b);
  }
  // The side of the road a scattered object goes on: the description's "side" when it names
  // one (a sea on the other side), else either at random.
  int side(const nlohmann::json& j) {
    // The draw happens even when "side" overrides it, so naming a side leaves the random sequence
    // of everything after it unchanged.
    int s = u01() < 0.5f ? -1 : 1;
    if (j.contains("side")) s = j.at("side").get<float>() < 0 ? -1 : 1;
    return s;
  }
  Rgb color(const nlohmann::json& j, const char* key, Rgb fallback) { return toLinear(rgbFrom(sub(j, key), fallback)); }
  // Mostly changes brightness, with a smaller shift of red and blue against green. An amount of
  // 0.2 gives a brightness factor of 0.8 to 1.2 and a further 0.94 to 1.06 on red and on blue.
  // Each call uses three draws.
  Rgb vary(Rgb c, float amount) {
    float k = 1 + range(-amount, amount);
    return {c.r * k * (1 + range(-amount, amount) * 0.3f), c.g * k, c.b * k * (1 + range(-amount, amount) * 0.3f)};
  }

  // The ambient light blends by how far the face looks up: all sky at n.y = 1, half and half on a
  // wall, all ground at -1. Sunlight is added by the cosine to the sun, so faces turned away from
  // it keep only the ambient part. Nothing here tests whether another object blocks the sun.
  Rgb lit(Rgb albedo, Vec3 n) const {
    float h = 0.5f + 0.5f * n.y;
    Rgb amb = add(scale(light_.ambientSky, h), scale(light_.ambientGround, 1 - h));
    float ndl = std::max(0.f, Vec3::dot(n, light_.sunDir));
    return mul(albedo, add(amb, scale(light_.sun, ndl)));
  }

  // One planar convex face; the normal is turned away from `inside`.
  void face(std::initializer_list<Vec3> pts, Vec3 inside, Rgb albedo, Material m = kLit, float seed = 0) {
    // The first three points set the plane and the normal, so they must not lie on one line. The
    // points may run round the face in either direction, because the normal is flipped afterwards
    // where needed.
    std::vector<Vec3> p(pts);
    Vec3 n = Vec3::cross(p[1] - p[0], p[2] - p[0]).normalized();
    Vec3 c{};
    for (auto& q : p) c += q;
    c = c / float(p.size());
    if (Vec3::dot(n, c - inside) < 0) n = -n;
    // Emissive faces keep their colour as given. The other materials are lit here once, so all
    // triangles of a face share one flat colour.
    Rgb col = m == kEmissive ? albedo : lit(albedo, n);
    // Cuts the face into a fan around the first point: a quad becomes 0,1,2 and 0,2,3. This only
    // covers the right area when the face is convex.
    for (size_t i = 1; i + 1 < p.size(); ++i) {
      Tri t;
      t.p[0] = p[0];
      t.p[1] = p[i];
      t.p[2] = p[i + 1];
      t.n = n;
      t.color = col;
      t.material = m;
      t.seed = seed;
      s_.tris.push_back(t);
    }
  }

  // Axis-aligned box from (x0,y0,z0) to (x1,y1,z1).
  void box(Vec3 a, Vec3 b, Rgb albedo, Material m = kLit, float seed = 0, bool withBottom = false) {
    Vec3 c = (a + b) * 0.5f;
    // Corners 0 to 3 go round the rectangle at a.z and 4 to 7 repeat them at b.z. The index lists
    // below depend on this order.
    Vec3 v[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, b.y, a.z}, {a.x, b.y, a.z},
                 {a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}};
    Material side = m;
    face({v[0], v[1], v[2], v[3]}, c, albedo, side, seed);  // -z
    face({v[4], v[5], v[6], v[7]}, c, albedo, side, seed);  // +z
    face({v[0], v[3], v[7], v[4]}, c, albedo, side, seed);  // -x
    face({v[1], v[2], v[6], v[5]}, c, albedo, side, seed);  // +x
    // The roof of a building with windows becomes a plain lit face at 80 percent of the wall
    // colour, so the window material stays on the walls.
    face({v[3], v[2], v[6], v[7]}, c, m == kWindows ? scale(albedo, 0.8f) : albedo, m == kWindows ? kLit : m, seed);
    // Left out by default, as boxes standing on the ground do not show it. The lamps and the
    // finish banner hang overhead and ask for it.
    if (withBottom) face({v[0], v[1], v[5], v[4]}, c, albedo, m, seed);
  }

  // Upright prism with n sides (radius r0 at the bottom, r1 at the top; r1 = 0 makes a cone).
  void prism(Vec3 base, int n, float r0, float r1, float h, Rgb albedo, float turn = 0) {
    // A point on the axis at 40 percent of the height lies inside both a prism and a cone, so the
    // side normals turn outwards. The ends are left open.
    Vec3 c = base + Vec3{0, h * 0.4f, 0};
    for (int i = 0; i < n; ++i) {
      float a0 = turn + 2 * float(M_PI) * i / n, a1 = turn + 2 * float(M_PI) * (i + 1) / n;
      Vec3 b0 = base + Vec3{std::cos(a0) * r0, 0, std::sin(a0) * r0}, b1 = base + Vec3{std::cos(a1) * r0, 0, std::sin(a1) * r0};
      Vec3 t0 = base + Vec3{std::cos(a0) * r1, h, std::sin(a0) * r1}, t1 = base + Vec3{std::cos(a1) * r1, h, std::sin(a1) * r1};
      // With r1 = 0 both top corners fall on the same point and half of each quad would have no
      // area, so a cone uses single triangles.
      if (r1 > 0) face({b0, b1, t1, t0}, c, albedo);
      else face({b0, b1, base + Vec3{0, h, 0}}, c, albedo);
    }
  }

  // Faceted blob (two rings of a low sphere).
  void blob(Vec3 centre, float rx, float ry, Rgb albedo, float turn) {
    // Eight steps round give 8 x 4 = 32 triangles per blob, which counts when a tree uses three
    // blobs.
    const int n = 8;
    Vec3 top = centre + Vec3{0, ry, 0}, bottom = centre - Vec3{0, ry * 0.7f, 0};
    std::vector<Vec3> up, lo;
    for (int i = 0; i < n; ++i) {
      // The lower ring is turned by half a step, 22.5 degrees, against the upper one, so the
      // triangles between the rings interlock.
      float a = turn + 2 * float(M_PI) * i / n, b = a + float(M_PI) / n;
      up.push_back(centre + Vec3{std::cos(a) * rx, ry * 0.35f, std::sin(a) * rx});
      lo.push_back(centre + Vec3{std::cos(b) * rx * 0.95f, -ry * 0.25f, std::sin(b) * rx * 0.95f});
    }
    // Each step adds one triangle to the top, two between the rings and one to the bottom. The
    // colours darken downwards, and only the top ones vary at random.
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      Rgb c1 = vary(albedo, 0.08f);
      face({up[i], up[j], top}, centre, c1);
      face({up[i], lo[i], up[j]}, centre, albedo);
      face({lo[i], lo[j], up[j]}, centre, scale(albedo, 0.95f));
      face({lo[i], bottom, lo[j]}, centre, scale(albedo, 0.9f));
    }
  }

  // A ridge of hills beside the road on side s, from the foot at x0 to the crest at x1.
  void ridge(int s, float x0, float x1, float zFrom, float zTo, float hMin, float hMax, float plateau, Rgb albedo,
             float seed, const RidgeLook& look) {
    const float step = 30;
    // The three waves have weights adding up to 0.5 around a middle of 0.5, so h starts within 0
    // to 1. The seed shifts each wave by a different amount, which gives each ridge its own
    // outline.
    auto height = [&](float z) {
      float h = 0.5f + 0.25f * std::sin(z * 0.0041f + seed) + 0.15f * std::sin(z * 0.0113f + seed * 2.1f) +
                0.1f * std::sin(z * 0.027f + seed * 3.7f);
      // Stretches the curve about its middle and cuts it off, which makes long level runs. With a
      // plateau of 4, h = 0.7 becomes 1.3 and is held at 1, while 0.55 becomes 0.7.
      if (plateau > 0) h = std::clamp((h - 0.5f) * plateau + 0.5f, 0.f, 1.f);
      if (look.peaks > 0) {
        // A saw of peaks every 90 to 150 units, taller where the ridge is high.
        float period = 120.f + 30.f * std::sin(seed * 1.7f);
        // f falls from 1 to 0 and climbs back to 1 within each period. The added 1000 periods keep
        // the argument of fmod positive, as z starts at -300 and seeds can be negative.
        float f = std::fabs(std::fmod(z + 1000.f * period + seed * 37.f, period) / period * 2.f - 1.f);
        // With peaks at 0.4 and h at 0.5, the height becomes 0.6 at a summit and 0.4 in a notch.
        // Where h is near 1 a summit can rise above hMax.
        h += look.peaks * h * (0.5f - f);
      }
      return hMin + (hMax - hMin) * h;
    };
    // A point far out on the ridge's own side and far below it, so that the slope normals come out
    // facing the road and upwards.
    Vec3 inside{float(s) * 1e5f, -1e4f, 0};
    for (float z = zFrom; z < zTo; z += step) {
      float h0 = height(z), h1 = height(z + step);
      // The crest moves outwards by 0.4 of its height, so higher parts also lean further back: a
      // crest of 90 with x1 = 450 lies at 486.
      float xf0 = float(s) * (x1 + 0.4f * h0), xf1 = float(s) * (x1 + 0.4f * h1);
      // The foot starts 2 units below ground level, so no gap shows where the slope meets the
      // ground.
      Vec3 a{float(s) * x0, -2, z}, b{float(s) * x0, -2, z + step};
      Vec3 c{xf1, h1, z + step}, e{xf0, h0, z};
      if (plateau > 0) {
        // Steep cliff up to a flat top.
        Vec3 m0{float(s) * (x0 + (x1 - x0) * 0.55f), h0 * 0.35f, z}, m1{float(s) * (x0 + (x1 - x0) * 0.55f), h1 * 0.35f, z + step};
        // The lower band climbs 35 percent of the height over the first 55 percent of the depth,
        // and the upper band climbs the rest. The lower one is slightly brighter, which makes the
        // break visible.
        face({a, b, m1, m0}, inside, scale(albedo, 1.05f));
        face({m0, m1, c, e}, inside, albedo);
      } else if (look.snowLine < std::max(h0, h1)) {
        // Split the slope where it crosses the snow line; above it the snow.
        auto cut = [&](Vec3 foot, Vec3 top) {
          // u is the share of the slope below the snow line. From a foot at -2 to a crest at 118,
          // a line at 58 gives 60 / 120 = 0.5.
          float u = std::clamp((look.snowLine - foot.y) / (top.y - foot.y), 0.f, 1.f);
          return foot + (top - foot) * u;
        };
        Vec3 me = cut(a, e), mc = cut(b, c);
        face({a, b, mc, me}, inside, albedo);
        face({me, mc, c, e}, inside, look.snow);
      } else {
        // The two crest heights usually differ, so the quad is slightly twisted. Both its
        // triangles still use the normal of the first three corners.
        face({a, b, c, e}, inside, albedo);
      }
    }
  }

  const StageDesc& d_;
  Scene& s_;
  std::mt19937 rng_;
  Lighting light_;
};

void roadsidePosts(Builder& b, const nlohmann::json& j, float zEnd, float roadHalf) {
  if (j.empty()) return;
  // The spacing must be above zero, here and in the other functions that step along z, or the loop
  // would not advance.
  float spacing = numFrom(j, "spacing", 25), off = numFrom(j, "offset", roadHalf + 0.8f), h = numFrom(j, "height", 1.0f);
  Rgb body = b.color(j, "color", {0.92f, 0.92f, 0.9f}), refl = b.color(j, "reflector", {0.9f, 0.2f, 0.1f});
  Rgb reflGlow = scale(refl, numFrom(j, "glow", 0.6f));
  for (float z = 0; z < zEnd; z += spacing) {
    for (int s : {-1, 1}) {
      float x = s * off;
      b.box({x - 0.06f, 0, z - 0.06f}, {x + 0.06f, h, z + 0.06f}, body);
      // The reflector is a thin plate on the side facing -z, towards the approaching camera. It
      // stands 0.01 in front of the post so that the post does not cover it.
      b.box({x - 0.065f, h - 0.25f, z - 0.07f}, {x + 0.065f, h - 0.1f, z - 0.06f}, reflGlow, kEmissive);
    }
  }
}

void trees(Builder& b, const nlohmann::json& j, float zEnd) {
  if (j.empty()) return;
  float density = numFrom(j, "perHundredMetres", 10);
  float near = numFrom(j, "minOffset", 9), far = numFrom(j, "maxOffset", 90);
  Rgb leaves = b.color(j, "leaves", {0.2f, 0.42f, 0.15f}), trunk = b.color(j, "trunk", {0.35f, 0.25f, 0.15f});
  float pineShare = numFrom(j, "pineShare", 0.4f);
  // Snow on the crowns: each tree mixes its leaves with the snow by about this share.
  Rgb snow = b.color(j, "snow", {0.92f, 0.94f, 0.97f});
  float snowCover = numFrom(j, "snowCover", 0);
  // Objects are spread from z = -100 to zEnd + 300, a stretch of zEnd + 400. With zEnd at 1000 and
  // a density of 10 that makes 140 trees. The cacti, rocks and palms count the same way.
  int count = int(density * (zEnd + 400) / 100);
  for (int i = 0; i < count; ++i) {
    float z = b.range(-100, zEnd + 300);
    int s = b.side(j);
    // More trees close to the road, some far out.
    float u = b.u01();
    // Squaring u draws trees towards the road. With offsets of 9 and 90, u = 0.5 gives 29.25, so
    // about half of them stand nearer than that.
    float x = s * (near + (far - near) * u * u);
    float h = b.range(j, "height", 5, 11);
    Rgb lc = b.vary(leaves, 0.18f);
    // The extra draw happens only with snow, so switching snow on or off also changes the
    // positions of the trees and objects that come later.
    if (snowCover > 0) {
      float k = std::clamp(snowCover + b.range(-0.15f, 0.15f), 0.f, 1.f);
      lc = {lc.r + (snow.r - lc.r) * k, lc.g + (snow.g - lc.g) * k, lc.b + (snow.b - lc.b) * k};
    }
    float turn = b.range(0, 3.14f);
    b.s_.blobs.push_back({x, z, h * 0.3f, h});
    if (b.u01() < pineShare) {
      b.prism({x, 0, z}, 5, 0.18f, 0.12f, h * 0.3f, trunk, turn);
      // Two overlapping cones form the pine: the lower spans 0.22 to 0.72 of the height, the upper
      // 0.5 to 1.0.
      b.prism({x, h * 0.22f, z}, 7, h * 0.26f, 0, h * 0.5f, lc, turn);
      b.prism({x, h * 0.5f, z}, 7, h * 0.19f, 0, h * 0.5f, b.vary(lc, 0.05f), turn + 0.3f);
    } else {
      b.prism({x, 0, z}, 5, 0.22f, 0.15f, h * 0.5f, trunk, turn);
      // The crown reaches from about 0.4 to 0.94 of the height, so the trunk, which stops at 0.5,
      // ends hidden inside it.
      b.blob({x, h * 0.62f, z}, h * 0.3f, h * 0.32f, lc, turn);
      // Two smaller clumps break the outline of the crown.
      for (int k = 0; k < 2; ++k) {
        float a = turn + 2.2f * float(k), r = h * 0.2f;
        b.blob({x + std::cos(a) * r, h * (0.7f + 0.08f * float(k)), z + std::sin(a) * r}, h * 0.2f, h * 0.2f,
               b.vary(lc, 0.1f), turn + 0.5f);
      }
    }
  }
}

void cacti(Builder& b, const nlohmann::json& j, float zEnd) {
  if (j.empty()) return;
  int count = int(numFrom(j, "perHundredMetres", 6) * (zEnd + 400) / 100);
  Rgb green = b.color(j, "color", {0.3f, 0.42f, 0.22f});
  for (int i = 0; i < count; ++i) {
    float z = b.range(-100, zEnd + 300);
    int s = b.side(j);
    float u = b.u01();
    float x = s * (numFrom(j, "minOffset", 8) + numFrom(j, "maxOffset", 70) * u * u);
    float h = b.range(j, "height", 2.5f, 6);
    Rgb c = b.vary(green, 0.15f);
    // Taller cacti are also thicker: a height of 4 gives a radius of 0.34.
    float r = 0.22f + 0.03f * h;
    b.s_.blobs.push_back({x, z, r + 0.6f, h});
    b.prism({x, 0, z}, 6, r, r * 0.85f, h, c);
    float side = b.u01() < 0.5f ? -1.f : 1.f;
    float ay = h * b.range(0.35f, 0.55f);
    // An arm is a short level box out of the trunk and an upright prism starting on that box's
    // centre line, near its outer end.
    b.box({x + side * r, ay - r * 0.7f, z - r * 0.7f}, {x + side * (r + 0.7f), ay + r * 0.7f, z + r * 0.7f}, c);
    b.prism({x + side * (r + 0.55f), ay, z}, 6, r * 0.75f, r * 0.65f, h * 0.35f, c);
    // About six in ten get a second, slightly smaller arm on the opposite side, at its own height.
    if (b.u01() < 0.6f) {
      float by = h * b.range(0.3f, 0.5f);
      b.box({x - side * (r + 0.6f), by - r * 0.6f, z - r * 0.6f}, {x - side * r, by + r * 0.6f, z + r * 0.6f}, c);
      b.prism({x - side * (r + 0.45f), by, z}, 6, r * 0.65f, r * 0.55f, h * 0.28f, c);
    }
  }
}

void rocks(Builder& b, const nlohmann::json& j, float zEnd) {
  if (j.empty()) return;
  int count = int(numFrom(j, "perHundredMetres", 8) * (zEnd + 400) / 100);
  Rgb col = b.color(j, "color", {0.55f, 0.4f, 0.3f});
  for (int i = 0; i < count; ++i) {
    float z = b.range(-100, zEnd + 300);
    int s = b.side(j);
    float u = b.u01();
    float x = s * (numFrom(j, "minOffset", 7) + numFrom(j, "maxOffset", 80) * u * u);
    float r = b.range(j, "size", 0.4f, 2.5f);
    b.s_.blobs.push_back({x, z, r * 1.1f, r});
    // The bottom of the blob sits just under the ground so the rock does not float. For r = 2 the
    // centre is at 0.7, the bottom at 0.7 - 0.77 = -0.07 and the top at 1.8.
    b.blob({x, r * 0.35f, z}, r, r * 0.55f, b.vary(col, 0.15f), b.range(0, 3));
  }
}

void poles(Builder& b, const nlohmann::json& j, float zEnd) {
  if (j.empty()) return;
  // There is one row only and its offset is used as a signed x, so a negative value puts the poles
  // on the other side of the road.
  float spacing = numFrom(j, "spacing", 45), x = numFrom(j, "offset", 10), h = numFrom(j, "height", 8);
  Rgb wood = b.color(j, "color", {0.35f, 0.27f, 0.2f});
  for (float z = 10; z < zEnd + 300; z += spacing) {
    b.prism({x, 0, z}, 6, 0.14f, 0.11f, h, wood);
    b.box({x - 1.0f, h - 0.8f, z - 0.06f}, {x + 1.0f, h - 0.62f, z + 0.06f}, wood);
  }
}

// Palms: a tall leaning trunk and a crown of drooping fronds.
void palms(Builder& b, const nlohmann::json& j, float zEnd) {
  if (j.empty()) return;
  int count = int(numFrom(j, "perHundredMetres", 6) * (zEnd + 400) / 100);
  Rgb trunk = b.color(j, "trunk", {0.45f, 0.36f, 0.26f}), leaves = b.color(j, "leaves", {0.2f, 0.4f, 0.15f});
  for (int i = 0; i < count; ++i) {
    float z = b.range(-100, zEnd + 300);
    int s = b.side(j);
    float u = b.u01();
    float x = s * (numFrom(j, "minOffset", 8) + (numFrom(j, "maxOffset", 40) - numFrom(j, "minOffset", 8)) * u * u);
    float h = b.range(j, "height", 6, 11);
    float lean = b.range(-0.12f, 0.12f) * h, turn = b.range(0, 6.28f);
    // The shadow is centred under the crown, which the lean has moved away from the foot of the
    // trunk.
    b.s_.blobs.push_back({x + lean, z, h * 0.22f, h});
    // Three segments, each leaning a little further.
    Vec3 base{x, 0, z};
    for (int k = 0; k < 3; ++k) {
      float f0 = float(k) / 3, f1 = float(k + 1) / 3;
      // The lean grows with the square of the height, which bends the trunk. A lean of 0.9 gives
      // 0.1, 0.4 and 0.9 at the three joints. prism() only builds upright shapes, so the sides are
      // made here.
      Vec3 p0 = base + Vec3{lean * f0 * f0, h * f0, 0}, p1 = base + Vec3{lean * f1 * f1, h * f1, 0};
      // Each segment ends at the radius the next one starts with (0.22, 0.18, 0.14, 0.10), so the
      // joints close.
      float r0 = 0.22f - 0.04f * float(k), r1 = r0 - 0.04f;
      for (int m = 0; m < 5; ++m) {
        float a0 = 2 * float(M_PI) * m / 5, a1 = 2 * float(M_PI) * (m + 1) / 5;
        b.face({p0 + Vec3{std::cos(a0) * r0, 0, std::sin(a0) * r0}, p0 + Vec3{std::cos(a1) * r0, 0, std::sin(a1) * r0},
                p1 + Vec3{std::cos(a1) * r1, 0, std::sin(a1) * r1}, p1 + Vec3{std::cos(a0) * r1, 0, std::sin(a0) * r1}},
               (p0 + p1) * 0.5f, trunk);
      }
    }
    Vec3 top = base + Vec3{lean, h, 0};
    Rgb lc = b.vary(leaves, 0.15f);
    for (int f = 0; f < 9; ++f) {
      float a = turn + 2 * float(M_PI) * float(f) / 9;
      Vec3 dir{std::cos(a), 0, std::sin(a)}, across{-dir.z, 0, dir.x};
      float len = h * b.range(0.42f, 0.55f);
      // A frond first rises and then droops. At a length of 4 its middle is 2 out and 0.48 up, and
      // its tip is 4 out and 1.8 below the top of the trunk.
      Vec3 mid = top + dir * (len * 0.5f) + Vec3{0, len * 0.12f, 0}, tip = top + dir * len - Vec3{0, len * 0.45f, 0};
      // The inside point lies straight below a corner of the leaf, so the normals of all fronds
      // point upwards and they are lit as seen from above.
      b.face({top, mid + across * (len * 0.22f), mid}, top - Vec3{0, 1, 0}, lc);
      b.face({top, mid, mid - across * (len * 0.22f)}, top - Vec3{0, 1, 0}, b.vary(lc, 0.06f));
      b.face({mid + across * (len * 0.22f), tip, mid - across * (len * 0.22f)}, mid - Vec3{0, 1, 0}, lc);
    }
  }
}

// Guard rails: a steel band on short posts along each named side.
void barriers(Builder& b, const nlohmann::json& j, float zEnd) {
  if (j.empty()) return;
  float off = numFrom(j, "offset", 5), h = numFrom(j, "height", 0.75f), spacing = numFrom(j, "postSpacing", 8);
  Rgb steel = b.color(j, "color", {0.62f, 0.64f, 0.66f}), post = b.color(j, "postColor", {0.4f, 0.41f, 0.43f});
  std::vector<int> sides{-1, 1};
  if (j.contains("sides")) {
    sides.clear();
    for (const auto& v : j.at("sides")) sides.push_back(v.get<float>() < 0 ? -1 : 1);
  }
  for (int s : sides) {
    float x = float(s) * off;
    // The band is built in pieces of four post spacings. One box along the whole road would put
    // its long triangles into the first slice and stretch that slice's reach to the end.
    for (float z = -100; z < zEnd + 300; z += 4 * spacing)
      b.box({x - 0.05f, h - 0.32f, z}, {x + 0.05f, h, z + 4 * spacing}, steel);
    for (float z = -100; z < zEnd + 300; z += spacing)
      b.box({x + float(s) * 0.05f - 0.06f, 0, z - 0.06f}, {x + float(s) * 0.05f + 0.06f, h - 0.05f, z + 0.06f}, post);
  }
}

void streetLights(Builder& b, const nlohmann::json& j, float zEnd, float roadHalf, Scene& s) {
  if (j.empty()) return;
  float spacing = numFrom(j, "spacing", 32), off = numFrom(j, "offset", roadHalf + 0.6f), h = numFrom(j, "height", 8);
  float arm = numFrom(j, "arm", 1.8f);
  Rgb metal = b.color(j, "color", {0.35f, 0.36f, 0.38f});
  Rgb lamp = scale(b.color(j, "lampColor", {1, 0.85f, 0.6f}), numFrom(j, "lampGlow", 2.0f));
  for (float z = 0; z < zEnd + 300; z += spacing) {
    for (int side : {-1, 1}) {
      // Lamps on the right are moved by half a spacing, so the sides alternate: at a spacing of 32
      // the left has 0, 32, 64 and the right 16, 48, 80.
      float zz = z + (side > 0 ? spacing * 0.5f : 0);
      float x = side * off;
      b.prism({x, 0, zz}, 6, 0.13f, 0.09f, h, metal);
      // The arm reaches towards the road on both sides: a mast at x = 6 with an arm of 1.8 puts
      // the lamp at 4.2, one at -6 puts it at -4.2.
      float xa = x - side * arm;
      b.box({std::min(x, xa), h - 0.12f, zz - 0.07f}, {std::max(x, xa), h, zz + 0.07f}, metal);
      b.box({xa - 0.3f, h - 0.28f, zz - 0.16f}, {xa + 0.3f, h - 0.1f, zz + 0.16f}, metal);
      // The glowing panel reaches 0.02 below its housing and has a bottom face, so it can be seen
      // from the road underneath.
      b.box({xa - 0.26f, h - 0.3f, zz - 0.13f}, {xa + 0.26f, h - 0.27f, zz + 0.13f}, lamp, kEmissive, 0, true);
      s.lamps.push_back({{xa, h - 0.3f, zz}});
    }
  }
  // Keeps the order by z that Scene promises, whatever order the loops above add the lamps in.
  std::sort(s.lamps.begin(), s.lamps.end(), [](const Lamp& a, const Lamp& c) { return a.pos.z < c.pos.z; });
}

void buildings(Builder& b, const nlohmann::json& j, float zEnd) {
  if (j.empty()) return;
  float setback = numFrom(j, "setback", 10);
  Rgb wall = b.color(j, "color", {0.3f, 0.3f, 0.33f});
  for (int s : {-1, 1}) {
    for (int row = 0; row < 2; ++row) {
      float z = -120;
      while (z < zEnd + 400) {
        float w = b.range(j, "width", 14, 30);
        float depth = b.range(j, "depth", 12, 24);
        // The second row is 1.8 times as tall and at least 40 units further back, so it shows
        // above the roofs of the first.
        float h = b.range(j, "height", 12, 45) * (row == 0 ? 1.f : 1.8f);
        float x0 = setback + (row == 0 ? 0.f : 40.f) + b.range(0, row == 0 ? 2.f : 20.f);
        Rgb c = b.vary(wall, 0.2f);
        float seed = b.range(0, 1000);
        // On the left the box is mirrored so that its front wall still faces the road: x0 = 10
        // with a depth of 12 spans -22 to -10. The seed gives each building its own pattern
        // variation.
        b.box({s > 0 ? x0 : -x0 - depth, 0, z}, {s > 0 ? x0 + depth : -x0, h, z + w}, c, kWindows, seed);
        z += w + b.range(j, "gap", 3, 9);
      }
    }
  }
}

// Unlike the other scenery this has no early return, so a description without a "finish" section
// still gets a gantry with the default sizes and colours.
void gantry(Builder& b, const nlohmann::json& j, float roadHalf, float z, Scene& s) {
  float h = numFrom(j, "height", 6.5f), bh = numFrom(j, "bannerHeight", 1.6f);
  float x = roadHalf + 0.7f;
  Rgb post = b.color(j, "postColor", {0.85f, 0.85f, 0.88f});
  Rgb banner = b.color(j, "bannerColor", {0.85f, 0.08f, 0.1f});
  b.box({-x - 0.25f, 0, z - 0.25f}, {-x + 0.25f, h + bh, z + 0.25f}, post);
  b.box({x - 0.25f, 0, z - 0.25f}, {x + 0.25f, h + bh, z + 0.25f}, post);
  b.box({-x, h, z - 0.2f}, {x, h + bh, z + 0.2f}, banner, kBanner, 0, true);
  // These copies describe the banner box above to code that reads only the Scene, so they have to
  // change together with it.
  s.bannerBottom = h;
  s.bannerTop = h + bh;
  s.bannerHalfWidth = x;
  // A sign lit from within (at night) shows its own colour; otherwise the sun and sky light it.
  s.bannerFace = j.value("selfLit", false) ? banner : b.lit(banner, {0, 0, -1});
}

}  // namespace

Scene buildScene(const StageDesc& d, float roadEndZ, float finishZ) {
  Scene s;
  s.finishZ = finishZ;
  const auto& sc = sub(d.look, "scenery");
  // The same description and seed repeat the same scenery. Inserting a call between the ones below
  // changes what the later ones draw.
  Builder b(d, s, uint32_t(sc.value("seed", 1)));
  const float zEnd = roadEndZ + 60;
  roadsidePosts(b, sub(sc, "posts"), zEnd + 300, d.roadHalfWidth);
  trees(b, sub(sc, "trees"), zEnd);
  cacti(b, sub(sc, "cacti"), zEnd);
  rocks(b, sub(sc, "rocks"), zEnd);
  poles(b, sub(sc, "poles"), zEnd);
  streetLights(b, sub(sc, "streetLights"), zEnd, d.roadHalfWidth, s);
  buildings(b, sub(sc, "buildings"), zEnd);
  palms(b, sub(sc, "palms"), zEnd);
  barriers(b, sub(sc, "barriers"), zEnd);
  gantry(b, sub(d.look, "finish"), d.roadHalfWidth, finishZ, s);
  const auto& hills = sub(d.look, "hills");
  if (!hills.empty()) {
    Rgb col = b.color(hills, "color", {0.3f, 0.4f, 0.3f});
    float plateau = numFrom(hills, "plateau", 0);
    RidgeLook look;
    look.peaks = numFrom(hills, "peaks", 0);
    look.snowLine = numFrom(hills, "snowLine", 1e9f);
    look.snow = b.color(hills, "snow", {0.9f, 0.92f, 0.96f});
    for (int layer = 0; layer < 2; ++layer) {
      // The second layer stands 250 further out and is higher and darker. With the defaults the
      // layers span 300 to 450 and 550 to 700 before the lean, with heights of 30 to 90 and 60 to
      // 162.
      float x0 = numFrom(hills, "near", 300) + layer * 250, x1 = x0 + 150;
      float hmin = numFrom(hills, "minHeight", 30) * (1 + layer), hmax = numFrom(hills, "maxHeight", 90) * (1 + layer * 0.8f);
      Rgb c = scale(col, layer == 0 ? 1.f : 0.85f);
      std::vector<int> sides{-1, 1};
      if (hills.contains("sides")) {
        sides.clear();
        for (const auto& v : hills.at("sides")) sides.push_back(v.get<float>() < 0 ? -1 : 1);
      }
      // The last number before the look is the seed: -3, 3, 8 and 14 for the four ridges, so none
      // repeats another's outline.
      for (int side : sides)
        b.ridge(side, x0, x1, -300, zEnd + 1200, hmin, hmax, plateau, c, float(side * 3 + layer * 11), look);
    }
  }
  // Slice the triangles along z so a frame only looks at what can be in view.
  float zMax = -1e9f;
  for (const auto& t : s.tris)
    for (const auto& p : t.p) zMax = std::max(zMax, p.z);
  // One extra slice makes up for the rounding down and one is spare. A zMax of 1000 gives 1200 /
  // 40 + 2 = 32 slices.
  size_t count = size_t((zMax - s.zOrigin) / s.sliceLength) + 2;
  s.slices.assign(count, {});
  s.sliceMaxZ.assign(count, -1e9f);
  for (uint32_t i = 0; i < s.tris.size(); ++i) {
    const Tri& t = s.tris[i];
    float lo = std::min({t.p[0].z, t.p[1].z, t.p[2].z}), hi = std::max({t.p[0].z, t.p[1].z, t.p[2].z});
    // The ridges begin at z = -300, before the first slice at -200, so the clamp puts them into
    // slice 0. It works on the float because converting a negative one to size_t is undefined.
    size_t k = size_t(std::clamp((lo - s.zOrigin) / s.sliceLength, 0.f, float(count - 1)));
    s.slices[k].push_back(i);
    // Triangles are filed by their nearest z but may reach past the end of the slice, so the
    // furthest z is kept for deciding whether a slice can still be in view.
    s.sliceMaxZ[k] = std::max(s.sliceMaxZ[k], hi);
  }
  return s;
}

}  // namespace stagebuild
