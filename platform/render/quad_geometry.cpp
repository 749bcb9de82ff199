/*
 * Appends unindexed triangles to a caller's vertex list, six vertices per quad or ribbon segment,
 * so several shapes can gather in one buffer.
 */
#include "platform/render/quad_geometry.h"

namespace vr {
namespace {
QuadVertex vert(Vec3 p, float u, float v, Rgba c) { return {p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a}; }
}  // namespace

void appendQuad(std::vector<QuadVertex>& out, Vec3 bl, Vec3 br, Vec3 tr, Vec3 tl, Rgba c, float u0, float v0,
                float u1, float v1) {
  // v runs downwards in the picture, so the bottom corners take v1 and the top ones v0.
  QuadVertex a = vert(bl, u0, v1, c), b = vert(br, u1, v1, c), d = vert(tr, u1, v0, c), e = vert(tl, u0, v0, c);
  out.insert(out.end(), {a, b, d, a, d, e});
}

void appendRibbon(std::vector<QuadVertex>& out, const std::vector<RibbonPoint>& pts, Vec3 eye, Vec3 viewForward,
                  bool ortho) {
  size_t n = pts.size();
  if (n < 2) return;
  Vec3 prevSide{0, 1, 0};
  Vec3 lastL, lastR;
  for (size_t i = 0; i < n; ++i) {
    // Inner points take their direction from both neighbours, end points from the single one they
    // have.
    Vec3 a = pts[i > 0 ? i - 1 : 0].position, b = pts[i + 1 < n ? i + 1 : n - 1].position;
    Vec3 tangent = (b - a).normalized();
    Vec3 view = ortho ? viewForward : (pts[i].position - eye).normalized();
    Vec3 side = Vec3::cross(tangent, view).normalized();
    if (side.lengthSquared() < 0.5f) side = prevSide;  // seen end-on or two equal points
    prevSide = side;
    Vec3 h = side * (pts[i].width * 0.5f);
    Vec3 l = pts[i].position - h, r = pts[i].position + h;
    if (i > 0) {
      const RibbonPoint &p0 = pts[i - 1], &p1 = pts[i];
      // Each segment starts on the edge the previous one ended with, so the strip has no gaps at
      // bends. Four points give three segments, or 18 vertices.
      QuadVertex a0 = vert(lastL, p0.u, 1, p0.color), b0 = vert(lastR, p0.u, 0, p0.color);
      QuadVertex a1 = vert(l, p1.u, 1, p1.color), b1 = vert(r, p1.u, 0, p1.color);
      out.insert(out.end(), {a0, b0, b1, a0, b1, a1});
    }
    lastL = l;
    lastR = r;
  }
}

}  // namespace vr
