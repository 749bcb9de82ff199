#include "platform/camera/frustum.h"

#include <cmath>

namespace vr {

Bounds Bounds::transformed(const Bounds& local, const Mat4& model) {
  Bounds out;
  out.centre = model.transformPoint(local.centre);
  const float e[3] = {local.extents.x, local.extents.y, local.extents.z};
  float w[3];
  for (int r = 0; r < 3; ++r)
    w[r] = std::fabs(model.at(r, 0)) * e[0] + std::fabs(model.at(r, 1)) * e[1] + std::fabs(model.at(r, 2)) * e[2];
  out.extents = {w[0], w[1], w[2]};
  return out;
}

Frustum Frustum::fromViewProjection(const Mat4& m) {
  // Inside the clip cube: -w <= x, y, z <= w, so each plane is the last row plus or minus
  // one of the others.
  Frustum f;
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      float sign = s == 0 ? 1.f : -1.f;
      f.planes_[i * 2 + s] = {m.at(3, 0) + sign * m.at(i, 0), m.at(3, 1) + sign * m.at(i, 1),
                              m.at(3, 2) + sign * m.at(i, 2), m.at(3, 3) + sign * m.at(i, 3)};
    }
  return f;
}

namespace {
// The signed distance of the box's centre from the plane, and how far the box reaches
// across it (both in the plane's own scale).
void measure(const Vec4& p, const Bounds& b, float& dist, float& reach) {
  dist = p.x * b.centre.x + p.y * b.centre.y + p.z * b.centre.z + p.w;
  reach = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
}
}  // namespace

bool Frustum::intersects(const Bounds& b) const {
  for (const Vec4& p : planes_) {
    float dist, reach;
    measure(p, b, dist, reach);
    // Written so that NaN (a broken matrix or pose) keeps the box.
    if (dist + reach < 0) return false;
  }
  return true;
}

bool Frustum::beyondNearPlane(const Bounds& b) const {
  float dist, reach;
  measure(planes_[4], b, dist, reach);
  return dist - reach > 0;  // NaN: not known to be clear
}

}  // namespace vr
