/*
 * Builds unindexed triangles for quads and viewer-facing strips, and works out how such geometry
 * lands on screen. quadsPixelExact and quadShrink pick corners by their place in the six vertices
 * appendQuad writes, so that order must change in all three together. Points go through the given
 * matrix into clip space and, where pixels are wanted, are scaled to the viewport. The builders
 * append to the caller's vector and keep what it already holds.
 */
#include "platform/render/quad_geometry.h"

#include <algorithm>
#include <cmath>

namespace vr {
namespace {
QuadVertex vert(Vec3 p, float u, float v, Rgba c) { return {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a}; }
}  // namespace

// v1 goes to the bottom corners because v grows downwards in the picture. Vertices 3 and 4 repeat
// 0 and 2, which leaves 0, 1, 2 and 5 as the distinct corners.
void appendQuad(std::vector<QuadVertex>& out, Vec3 bl, Vec3 br, Vec3 tr, Vec3 tl, Rgba c, float u0, float v0,
                float u1, float v1) {
  QuadVertex a = vert(bl, u0, v1, c), b = vert(br, u1, v1, c), d = vert(tr, u1, v0, c), e = vert(tl, u0, v0, c);
  out.insert(out.end(), {a, b, d, a, d, e});
}

bool quadsPixelExact(const QuadVertex* quads, size_t count, int texW, int texH, const Mat4& viewProj, int vx, int vy,
                     int vw, int vh) {
  if (texW <= 0 || texH <= 0 || count == 0 || count % 6 != 0) return false;
  constexpr float kSlack = 1e-3f;
  auto whole = [](float v) { return std::fabs(v - std::round(v)) < kSlack; };
  auto same = [](float a, float b) { return std::fabs(a - b) < kSlack; };
  const float tw = float(texW), th = float(texH);
  for (size_t q = 0; q < count; q += 6) {
    // appendQuad's order: bottom left, bottom right, top right, (again), top left.
    const QuadVertex* corner[4] = {&quads[q], &quads[q + 1], &quads[q + 2], &quads[q + 5]};
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
      const Vec4 c = viewProj * Vec4{corner[i]->x, corner[i]->y, corner[i]->z, 1};
      if (!same(c.w, 1)) return false;  // perspective: never exact
      px[i] = float(vx) + (c.x * 0.5f + 0.5f) * float(vw);
      py[i] = float(vy) + (c.y * 0.5f + 0.5f) * float(vh);
      if (!whole(px[i]) || !whole(py[i])) return false;
    }
    if (!same(py[0], py[1]) || !same(py[2], py[3]) || !same(px[0], px[3]) || !same(px[1], px[2])) return false;
    // With texW = 64, a quad running from u = 0 to 0.5 must be 32 pixels wide. The absolute values
    // let mirrored quads pass.
    if (!same(std::fabs(px[1] - px[0]), std::fabs(corner[1]->u - corner[0]->u) * tw)) return false;
    if (!same(std::fabs(py[3] - py[0]), std::fabs(corner[3]->v - corner[0]->v) * th)) return false;
    // One corner is enough: the sides already match whole pixel counts, so the opposite edges fall
    // on texel boundaries too.
    if (!whole(corner[0]->u * tw) || !whole(corner[0]->v * th)) return false;
  }
  return true;
}

bool verticesOutsideView(const QuadVertex* verts, size_t count, const Mat4& viewProj) {
  if (count == 0) return true;
  // One bit per clip plane a vertex lies beyond; what every vertex shares is a plane that
  // keeps them all out.
  unsigned common = 0x3f;
  for (size_t i = 0; i < count && common; ++i) {
    // A vertex beyond the left plane (1) and one beyond the right (2) share no bit, so the result
    // is false: the shape between them may still cross the view.
    const Vec4 c = viewProj * Vec4{verts[i].x, verts[i].y, verts[i].z, 1};
    unsigned out = 0;
    if (c.x < -c.w) out |= 1;
    if (c.x > c.w) out |= 2;
    if (c.y < -c.w) out |= 4;
    if (c.y > c.w) out |= 8;
    if (c.z < -c.w) out |= 16;
    if (c.z > c.w) out |= 32;
    common &= out;
  }
  return common != 0;
}

bool viewportPixel(const Mat4& viewProj, Vec3 p, int vw, int vh, float& x, float& y) {
  const Vec4 c = viewProj * Vec4{p.x, p.y, p.z, 1};
  // Tested before dividing: a w near zero would blow the result up, and a negative one would
  // mirror the point.
  if (c.w <= 1e-6f) return false;
  x = (c.x / c.w * 0.5f + 0.5f) * float(vw);
  y = (c.y / c.w * 0.5f + 0.5f) * float(vh);
  return true;
}

float quadShrink(const QuadVertex* quad, int texW, int texH, const Mat4& viewProj, int vw, int vh) {
  // appendQuad's order: bottom left, bottom right, top right, (again), top left.
  const QuadVertex* corner[3] = {&quad[0], &quad[1], &quad[5]};
  float sx[3], sy[3];
  for (int i = 0; i < 3; ++i)
    if (!viewportPixel(viewProj, {corner[i]->x, corner[i]->y, corner[i]->z}, vw, vh, sx[i], sy[i])) return 1;
  const float across = std::hypot(sx[1] - sx[0], sy[1] - sy[0]), up = std::hypot(sx[2] - sx[0], sy[2] - sy[0]);
  const float texAcross = std::fabs(quad[1].u - quad[0].u) * float(texW), texUp = std::fabs(quad[5].v - quad[0].v) * float(texH);
  float shrink = 1;
  // 256 texels over 128 pixels give 2. A side that projects to almost no length is skipped rather
  // than divided by.
  if (across > 1e-6f) shrink = std::max(shrink, texAcross / across);
  if (up > 1e-6f) shrink = std::max(shrink, texUp / up);
  return shrink;
}

void appendRibbon(std::vector<QuadVertex>& out, const std::vector<RibbonPoint>& pts, Vec3 eye, Vec3 viewForward,
                  bool ortho) {
  size_t n = pts.size();
  if (n < 2) return;
  Vec3 prevSide{0, 1, 0};
  Vec3 lastL, lastR;
  for (size_t i = 0; i < n; ++i) {
    // The tangent runs from the previous point to the next, clamped at the ends, so the strip
    // turns evenly through a bend.
    Vec3 a = pts[i > 0 ? i - 1 : 0].position, b = pts[i + 1 < n ? i + 1 : n - 1].position;
    Vec3 tangent = (b - a).normalized();
    Vec3 view = ortho ? viewForward : (pts[i].position - eye).normalized();
    Vec3 side = Vec3::cross(tangent, view).normalized();
    // A usable side has length 1, so 0.5 tells it from a zero one. The first point falls back to
    // +y.
    if (side.lengthSquared() < 0.5f) side = prevSide;  // seen end-on or two equal points
    prevSide = side;
    Vec3 h = side * (pts[i].width * 0.5f);
    Vec3 l = pts[i].position - h, r = pts[i].position + h;
    // Starting from the stored edge of the previous point leaves no gap between segments; n points
    // add 6 * (n - 1) vertices.
    if (i > 0) {
      const RibbonPoint &p0 = pts[i - 1], &p1 = pts[i];
      QuadVertex a0 = vert(lastL, p0.u, 1, p0.color), b0 = vert(lastR, p0.u, 0, p0.color);
      QuadVertex a1 = vert(l, p1.u, 1, p1.color), b1 = vert(r, p1.u, 0, p1.color);
      out.insert(out.end(), {a0, b0, b1, a0, b1, a1});
    }
    lastL = l;
    lastR = r;
  }
}

}  // namespace vr
