#pragma once
// Unit quaternion rotations. Euler angles are in degrees and applied z, then x, then y
// (roll, pitch, yaw); a positive x angle tilts the forward axis down.
#include "platform/math/vec.h"

namespace vr {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quat identity() { return {}; }
  constexpr bool operator==(const Quat&) const = default;

  // Rotation of `deg` degrees about a unit axis.
  static Quat angleAxis(float deg, Vec3 axis);
  // From Euler angles in degrees: the rotation about z first, then x, then y.
  static Quat euler(float xDeg, float yDeg, float zDeg);
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
  // Euler angles in degrees, each in [0, 360), such that euler(eulerDeg()) is this rotation.
  Vec3 eulerDeg() const;
  // Rotation that turns +z towards `forward` with +y as close to `up` as possible.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

  constexpr Quat operator*(Quat b) const {
    return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
            w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
  }
  // Rotates a vector. Inline: transform walks call it once per parent per query.
  Vec3 operator*(Vec3 v) const {
    const Vec3 u{x, y, z};
    const Vec3 t = Vec3::cross(u, v) * 2.f;
    return v + t * w + Vec3::cross(u, t);
  }
  constexpr Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;
  static constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // Angle in degrees between two rotations.
  static float angle(Quat a, Quat b);
  // Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
  static Quat lerp(Quat a, Quat b, float t);
  // Spherical interpolation along the shorter arc; t is clamped to [0, 1].
  static Quat slerp(Quat a, Quat b, float t);
};

}  // namespace vr
