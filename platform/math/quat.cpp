/*
 * Builds, converts and blends rotations held as quaternions. Angles enter and leave in degrees and
 * are radians only around the trigonometric calls. euler() and eulerDeg() rely on the same y * x *
 * z product, so a change to one needs the same change in the other. The blends finish with
 * normalized(), which keeps their results at unit length.
 */
#include "platform/math/quat.h"

#include <algorithm>
#include <cmath>

namespace vr {
namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979f;

// fmod keeps the sign of its argument, so -90 needs the shift to become 270. A tiny negative such
// as -1e-8 rounds to exactly 360 when shifted, and the last check turns that into 0.
float wrap360(float deg) {
  float r = std::fmod(deg, 360.f);
  if (r < 0) r += 360.f;
  if (r >= 360.f) r -= 360.f;
  return r;
}
}  // namespace

Quat Quat::angleAxis(float deg, Vec3 axis) {
  Vec3 a = axis.normalized();
  // A quaternion holds half the angle: 90 degrees about y gives (0, 0.707, 0, 0.707).
  float h = deg * kDegToRad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  return angleAxis(yDeg, {0, 1, 0}) * angleAxis(xDeg, {1, 0, 0}) * angleAxis(zDeg, {0, 0, 1});
}

Vec3 Quat::eulerDeg() const {
  // Matrix of R = Ry * Rx * Rz; m12 = -sin(x).
  float m12 = 2.f * (y * z - w * x);
  // Rounding can push the sine slightly past 1, where asin returns NaN.
  float sx = std::clamp(-m12, -1.f, 1.f);
  float ex = std::asin(sx);
  float ey, ez;
  // The limit is reached at about 89.2 degrees of x. All four terms below carry cos(x) as a
  // factor, so closer to 90 they shrink towards 0 and the angles become noise.
  if (std::fabs(sx) < 0.9999f) {
    float m02 = 2.f * (x * z + w * y);
    float m22 = 1.f - 2.f * (x * x + y * y);
    float m10 = 2.f * (x * y + w * z);
    float m11 = 1.f - 2.f * (x * x + z * z);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: fold the roll into the yaw.
    float m20 = 2.f * (x * z - w * y);
    float m00 = 1.f - 2.f * (y * y + z * z);
    ey = std::atan2(-m20, m00);
    // Euler input (90, 30, 10) comes back as (90, 20, 0), which is the same rotation.
    ez = 0;
  }
  return {wrap360(ex * kRadToDeg), wrap360(ey * kRadToDeg), wrap360(ez * kRadToDeg)};
}

Quat Quat::normalized() const {
  float l = std::sqrt(dot(*this, *this));
  if (l < 1e-12f) return identity();
  return {x / l, y / l, z / l, w / l};
}

float Quat::angle(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped; min keeps rounding
  // from taking acos out of its domain.
  float d = std::min(std::fabs(dot(a.normalized(), b.normalized())), 1.f);
  return 2.f * std::acos(d) * kRadToDeg;
}

Quat Quat::lerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  // Negating all four components leaves the rotation unchanged but makes the blend take the
  // shorter way round.
  if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  float d = dot(a, b);
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  // Here th is under about 1.8 degrees and sin(th) nears 0; the straight blend avoids dividing by
  // it and is almost identical.
  if (d > 0.9995f) return lerp(a, b, t);
  float th = std::acos(d);
  float s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.lengthSquared() < 1e-12f) return identity();
  Vec3 r = Vec3::cross(up, f).normalized();
  // When up is parallel to forward the cross product vanishes, so +z takes its place. If forward
  // itself lies along z that fails too, and +x becomes the right axis.
  if (r.lengthSquared() < 1e-12f) r = Vec3::cross(Vec3{0, 0, 1}, f).normalized();
  if (r.lengthSquared() < 1e-12f) r = {1, 0, 0};
  Vec3 u = Vec3::cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
  float tr = m00 + m11 + m22;
  Quat q;
  // Each branch first solves for a component whose magnitude is at least about 0.5, so the divisor
  // s, four times that component, stays clear of 0. For the identity matrix tr is 3, s is 4 and w
  // is 1.
  if (tr > 0) {
    float s = std::sqrt(tr + 1.f) * 2.f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

}  // namespace vr
