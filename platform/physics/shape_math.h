#pragma once
// Point-in-shape tests shared by volumes and the physics scene, in the shape's own frame
// (origin at the shape's centre, capsule along y). `dims` is what Volume::scaledDims gives.
#include <algorithm>
#include <cmath>

#include "platform/physics/volume.h"

namespace vr::shape_math {

inline bool insideLocal(Volume::Shape shape, Vec3 dims, Vec3 p) {
  switch (shape) {
    case Volume::Shape::Box:
      return std::fabs(p.x) <= dims.x * 0.5f && std::fabs(p.y) <= dims.y * 0.5f &&
             std::fabs(p.z) <= dims.z * 0.5f;
    case Volume::Shape::Sphere:
      return p.lengthSquared() <= dims.x * dims.x;
    case Volume::Shape::Capsule: {
      float y = std::clamp(p.y, -dims.y, dims.y);
      Vec3 d{p.x, p.y - y, p.z};
      return d.lengthSquared() <= dims.x * dims.x;
    }
  }
  return false;
}

}  // namespace vr::shape_math

namespace vr::shape_math {

// Nearest entry of the ray o + t*d (d of unit length) into the shape, for 0 <= t <= maxT.
// Fills t and the outward normal there. A ray starting inside does not hit.
inline bool rayLocal(Volume::Shape shape, Vec3 dims, Vec3 o, Vec3 d, float maxT, float& t, Vec3& n) {
  auto sphereHit = [&](Vec3 c, float r, float& ts, Vec3& ns) {
    Vec3 oc = o - c;
    float b = Vec3::dot(oc, d), cc = Vec3::dot(oc, oc) - r * r;
    float disc = b * b - cc;
    if (cc <= 0 || disc < 0) return false;
    ts = -b - std::sqrt(disc);
    if (ts < 0 || ts > maxT) return false;
    ns = (oc + d * ts) / r;
    return true;
  };
  switch (shape) {
    case Volume::Shape::Box: {
      float h[3] = {dims.x * 0.5f, dims.y * 0.5f, dims.z * 0.5f};
      float oo[3] = {o.x, o.y, o.z}, dd[3] = {d.x, d.y, d.z};
      float tmin = 0, tmax = maxT;
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        if (std::fabs(dd[i]) < 1e-12f) {
          if (std::fabs(oo[i]) > h[i]) return false;
          continue;
        }
        float t1 = (-h[i] - oo[i]) / dd[i], t2 = (h[i] - oo[i]) / dd[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      if (axis < 0) return false;  // inside
      float nn[3] = {0, 0, 0};
      nn[axis] = dd[axis] > 0 ? -1.0f : 1.0f;
      t = tmin;
      n = Vec3(nn[0], nn[1], nn[2]);
      return true;
    }
    case Volume::Shape::Sphere:
      return sphereHit(Vec3(), dims.x, t, n);
    case Volume::Shape::Capsule: {
      float r = dims.x, hy = dims.y;
      if (insideLocal(shape, dims, o)) return false;
      bool hit = false;
      float a = d.x * d.x + d.z * d.z;
      if (a > 1e-12f) {
        float b = o.x * d.x + o.z * d.z, c = o.x * o.x + o.z * o.z - r * r;
        float disc = b * b - a * c;
        if (disc >= 0) {
          float tc = (-b - std::sqrt(disc)) / a;
          float y = o.y + d.y * tc;
          if (tc >= 0 && tc <= maxT && std::fabs(y) <= hy) {
            t = tc;
            n = Vec3(o.x + d.x * tc, 0, o.z + d.z * tc) / r;
            hit = true;
          }
        }
      }
      for (float cy : {-hy, hy}) {
        float ts;
        Vec3 ns;
        if (sphereHit(Vec3(0, cy, 0), r, ts, ns) && (!hit || ts < t)) {
          t = ts;
          n = ns;
          hit = true;
        }
      }
      return hit;
    }
  }
  return false;
}

}  // namespace vr::shape_math
