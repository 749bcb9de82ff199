#pragma once
// Engine-internal: conversions between our math types and Bullet's, and the Bullet shapes of
// the three volume kinds, resized in place from Volume::scaledDims (no allocation, no drift
// from Bullet's rescaling arithmetic).
#include "platform/physics/bullet_include.h"

#include <algorithm>
#include <memory>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/physics/volume.h"

namespace vr::bullet {

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 fromBt(const btVector3& v) { return Vec3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat fromBt(const btQuaternion& q) {
  return Quat(float(q.x()), float(q.y()), float(q.z()), float(q.w()));
}

// A box whose full size is set directly.
class BoxShape : public btBoxShape {
 public:
  BoxShape() : btBoxShape(btVector3(0.5f, 0.5f, 0.5f)) {}
  void setSize(Vec3 size) {
    btVector3 half = toBt(size) * btScalar(0.5);
    // The margin is inside the box; keep it well inside thin boxes.
    btScalar m = std::min<btScalar>(CONVEX_DISTANCE_MARGIN, half[half.minAxis()] * btScalar(0.25));
    m_collisionMargin = m;
    m_implicitShapeDimensions = half - btVector3(m, m, m);
  }
};

// A capsule along y whose radius and straight half length are set directly.
class CapsuleShape : public btCapsuleShape {
 public:
  CapsuleShape() : btCapsuleShape(0.5f, 1.0f) {}
  void setSize(float radius, float halfLength) {
    m_implicitShapeDimensions.setValue(radius, halfLength, radius);
    m_collisionMargin = radius;
  }
};

inline std::unique_ptr<btConvexInternalShape> makeShape(Volume::Shape kind) {
  switch (kind) {
    case Volume::Shape::Box:
      return std::make_unique<BoxShape>();
    case Volume::Shape::Sphere:
      return std::make_unique<btSphereShape>(0.5f);
    case Volume::Shape::Capsule:
      return std::make_unique<CapsuleShape>();
  }
  return nullptr;
}

inline void resizeShape(btConvexInternalShape& shape, Volume::Shape kind, Vec3 dims) {
  switch (kind) {
    case Volume::Shape::Box:
      static_cast<BoxShape&>(shape).setSize(dims);
      break;
    case Volume::Shape::Sphere:
      static_cast<btSphereShape&>(shape).setUnscaledRadius(dims.x);
      break;
    case Volume::Shape::Capsule:
      static_cast<CapsuleShape&>(shape).setSize(dims.x, dims.y);
      break;
  }
}

}  // namespace vr::bullet
