#include "tools/stagebuild/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace stagebuild {

void SampleBuffer::reset(int width, int height) {
  w = width;
  h = height;
  depth.assign(size_t(w) * size_t(h), std::numeric_limits<float>::infinity());
  tri.assign(size_t(w) * size_t(h), kNoTriangle);
}

namespace {

struct Sv {
  float x, y, iz;  // sample position and 1 / camera z
};

// Fills one screen-space triangle with a top-left rule at sample centres.
void fill(const Sv& a, const Sv& b0, const Sv& c0, uint32_t id, SampleBuffer& out) {
  Sv b = b0, c = c0;
  float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area < 0) {
    std::swap(b, c);
    area = -area;
  }
  if (area < 1e-9f) return;
  int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x}))));
  int x1 = std::min(out.w - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
  int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y}))));
  int y1 = std::min(out.h - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
  if (x0 > x1 || y0 > y1) return;
  // Edge e(p) = (q1 - q0) x (p - q0), positive inside for this winding.
  struct Edge {
    float dx, dy, c;
    bool topLeft;
  };
  auto edge = [](const Sv& p, const Sv& q) {
    Edge e{q.x - p.x, q.y - p.y, 0, false};
    e.c = -(e.dx * p.y - e.dy * p.x);
    // With y down and this winding, a top edge runs right (dy == 0, dx < 0 here) and a
    // left edge runs up the screen.
    e.topLeft = (e.dy == 0 && e.dx < 0) || e.dy > 0;
    return e;
  };
  Edge e0 = edge(b, c), e1 = edge(c, a), e2 = edge(a, b);
  auto eval = [](const Edge& e, float px, float py) { return e.dx * py - e.dy * px + e.c; };
  const float inv = 1.f / area;
  for (int y = y0; y <= y1; ++y) {
    float py = float(y) + 0.5f;
    float px = float(x0) + 0.5f;
    float w0 = eval(e0, px, py), w1 = eval(e1, px, py), w2 = eval(e2, px, py);
    const float s0 = -e0.dy, s1 = -e1.dy, s2 = -e2.dy;
    size_t row = size_t(y) * size_t(out.w);
    for (int x = x0; x <= x1; ++x, w0 += s0, w1 += s1, w2 += s2) {
      bool in0 = w0 > 0 || (w0 == 0 && e0.topLeft);
      bool in1 = w1 > 0 || (w1 == 0 && e1.topLeft);
      bool in2 = w2 > 0 || (w2 == 0 && e2.topLeft);
      if (!(in0 && in1 && in2)) continue;
      float iz = (w0 * a.iz + w1 * b.iz + w2 * c.iz) * inv;
      float z = 1.f / iz;
      size_t k = row + size_t(x);
      if (z < out.depth[k]) {
        out.depth[k] = z;
        out.tri[k] = id;
      }
    }
  }
}

}  // namespace

void rasterizeScene(const Scene& scene, const View& view, float nearPlane, float drawDistance, SampleBuffer& out) {
  const float camZ = view.pos.z;
  const float fx = view.tanX * 1.05f, fy = view.tanY * 1.05f;
  for (size_t k = 0; k < scene.slices.size(); ++k) {
    float sliceZ0 = scene.zOrigin + float(k) * scene.sliceLength;
    if (sliceZ0 > camZ + drawDistance) break;
    if (scene.sliceMaxZ[k] < camZ) continue;
    for (uint32_t id : scene.slices[k]) {
      const Tri& t = scene.tris[id];
      // Faces turned away from the camera are never seen (every solid is closed or faces out).
      if (vr::Vec3::dot(t.n, view.pos - t.p[0]) <= 0) continue;
      vr::Vec3 c[3] = {view.toCamera(t.p[0]), view.toCamera(t.p[1]), view.toCamera(t.p[2])};
      // Reject triangles wholly outside one side of the view volume.
      if (c[0].z < nearPlane && c[1].z < nearPlane && c[2].z < nearPlane) continue;
      if (c[0].z > drawDistance && c[1].z > drawDistance && c[2].z > drawDistance) continue;
      if (c[0].x > c[0].z * fx && c[1].x > c[1].z * fx && c[2].x > c[2].z * fx) continue;
      if (c[0].x < -c[0].z * fx && c[1].x < -c[1].z * fx && c[2].x < -c[2].z * fx) continue;
      if (c[0].y > c[0].z * fy && c[1].y > c[1].z * fy && c[2].y > c[2].z * fy) continue;
      if (c[0].y < -c[0].z * fy && c[1].y < -c[1].z * fy && c[2].y < -c[2].z * fy) continue;
      // Clip against the near plane: a triangle becomes at most a quad.
      vr::Vec3 poly[4];
      int n = 0;
      for (int i = 0; i < 3; ++i) {
        const vr::Vec3& p = c[i];
        const vr::Vec3& q = c[(i + 1) % 3];
        bool pin = p.z >= nearPlane, qin = q.z >= nearPlane;
        if (pin) poly[n++] = p;
        if (pin != qin) {
          float u = (nearPlane - p.z) / (q.z - p.z);
          poly[n++] = p + (q - p) * u;
        }
      }
      if (n < 3) continue;
      Sv s[4];
      for (int i = 0; i < n; ++i) s[i] = {view.screenX(poly[i]), view.screenY(poly[i]), 1.f / poly[i].z};
      fill(s[0], s[1], s[2], id, out);
      if (n == 4) fill(s[0], s[2], s[3], id, out);
    }
  }
}

}  // namespace stagebuild
