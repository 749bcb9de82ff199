/*
 * Builds and combines the transforms that carry points from model space through view space to clip
 * space. The factories start from a default-constructed matrix and overwrite only the entries that
 * differ, so that default must stay the identity. Products chain right to left: perspective(...) *
 * view(...) * trs(...) applies the trs first. Rotations must come in as unit quaternions, because
 * nothing here normalises them.
 */
#pragma once
// A 4x4 float matrix, column-major (m[col * 4 + row]) as OpenGL takes it. Points are
// columns: p' = M * p. Space is left-handed (+x right, +y up, +z forward), and cameras look
// along their +z; projections map view-space z in [near, far] to clip z in [-w, w].
#include <cmath>

#include "platform/math/quat.h"
#include "platform/math/vec.h"

namespace vr {

// w decides whether a matrix's translation column counts: 1 for points, 0 for directions.
struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Mat4 identity() { return {}; }
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  // The right operand acts first: (A * B) * v equals A * (B * v). The result is built in a
  // separate matrix, so `a = a * b` reads unmodified inputs.
  Mat4 operator*(const Mat4& b) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += at(rr, k) * b.at(k, c);
        r.at(rr, c) = s;
      }
    return r;
  }
  Vec4 operator*(Vec4 v) const {
    return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
            at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
            at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
            at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
  }
  // Transforms a point (w = 1) without the perspective divide.
  Vec3 transformPoint(Vec3 p) const {
    // The resulting w is dropped, so under a perspective matrix this yields undivided clip
    // coordinates.
    Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
    return {r.x, r.y, r.z};
  }
  // Transforms a direction (w = 0).
  Vec3 transformVector(Vec3 v) const {
    Vec4 r = *this * Vec4{v.x, v.y, v.z, 0};
    return {r.x, r.y, r.z};
  }

  static Mat4 translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  static Mat4 scale(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
  }
  // Each column is the image of one axis. For 90 degrees about y, q = (0, 0.7071, 0, 0.7071) gives
  // m02 = 1 and m22 = 0, so +z turns to +x.
  static Mat4 rotation(Quat q) {
    Mat4 r;
    float x = q.x, y = q.y, z = q.z, w = q.w;
    r.at(0, 0) = 1 - 2 * (y * y + z * z);
    r.at(0, 1) = 2 * (x * y - w * z);
    r.at(0, 2) = 2 * (x * z + w * y);
    r.at(1, 0) = 2 * (x * y + w * z);
    r.at(1, 1) = 1 - 2 * (x * x + z * z);
    r.at(1, 2) = 2 * (y * z - w * x);
    r.at(2, 0) = 2 * (x * z - w * y);
    r.at(2, 1) = 2 * (y * z + w * x);
    r.at(2, 2) = 1 - 2 * (x * x + y * y);
    return r;
  }
  // Translation * rotation * scale.
  static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = rotation(q);
    for (int row = 0; row < 3; ++row) {
      // Scaling columns applies the scale before the rotation, along the object's own axes;
      // scaling rows would stretch along the parent's axes instead.
      r.at(row, 0) *= s.x;
      r.at(row, 1) *= s.y;
      r.at(row, 2) *= s.z;
    }
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  // The view matrix of an eye at `pos` with rotation `q` (inverse of its rigid pose).
  static Mat4 view(Vec3 pos, Quat q) {
    Mat4 r = rotation(q.inverse());
    // Undoing the pose subtracts the position before rotating back, so the negated position must
    // itself be rotated. An unrotated eye at (0, 0, -10) gets t = (0, 0, 10), which puts the world
    // origin 10 units ahead.
    Vec3 t = r.transformVector(-pos);
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
  }
  // Perspective projection; `fovYDeg` is the full vertical angle.
  static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Mat4 r;
    // Dividing by 360 converts to radians and halves the angle in one step; 90 degrees gives f =
    // 1.
    float f = 1.f / std::tan(fovYDeg * 3.14159265358979f / 360.f);
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With near = 1 and far = 3 the two entries are 2 and -3: z = 1 gives -1 over w = 1, and z = 3
    // gives 3 over w = 3, so the ends land on -1 and 1. nearZ and farZ must differ.
    r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.at(2, 3) = -2.f * farZ * nearZ / (farZ - nearZ);
    // Copies view z into w for the later divide; the identity's 1 at (3, 3) has to be cleared or
    // it would be added to w.
    r.at(3, 2) = 1.f;
    r.at(3, 3) = 0.f;
    return r;
  }
  // Orthographic projection of the box [l, r] x [b, t] x [near, far] (view space).
  static Mat4 ortho(float l, float r_, float b, float t, float nearZ, float farZ) {
    Mat4 r;
    // Scales each axis to a width of 2, then centres it: l = 0 and r_ = 10 give 0.2 and -1, so x =
    // 10 maps to 1. Opposite bounds must differ.
    r.at(0, 0) = 2.f / (r_ - l);
    r.at(1, 1) = 2.f / (t - b);
    r.at(2, 2) = 2.f / (farZ - nearZ);
    r.at(0, 3) = -(r_ + l) / (r_ - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
    return r;
  }

  Mat4 transposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) r.at(rr, c) = at(c, rr);
    return r;
  }
  // The inverse by cofactors; the identity when the matrix is singular.
  Mat4 inverse() const {
    const float* a = m;
    // Receives the transposed cofactors in the same column-major order as m, not yet divided by
    // the determinant.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // The threshold is absolute, and the determinant follows the cube of a uniform scale: 1e-8
    // gives 1e-24 and still inverts, 1e-11 gives 1e-33 and returns the identity.
    if (std::fabs(det) < 1e-30f) return {};
    Mat4 r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
  }
};

}  // namespace vr
