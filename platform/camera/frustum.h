#pragma once
// What a camera can see, for leaving out things that cannot show: an axis-aligned box in world
// space against the six planes of a view-projection matrix. The test is conservative: a box
// near a corner of the view may pass without showing, but nothing that shows ever fails.
#include "platform/math/mat4.h"
#include "platform/math/vec.h"

namespace vr {

// An axis-aligned box: its centre and half its size along each axis.
struct Bounds {
  Vec3 centre;
  Vec3 extents;

  // The box around `local` (a box in model space) once `model` has moved, turned and scaled it.
  static Bounds transformed(const Bounds& local, const Mat4& model);
};

class Frustum {
 public:
  // The volume that `viewProjection` maps inside the clip cube (OpenGL conventions).
  static Frustum fromViewProjection(const Mat4& viewProjection);
  // Whether any part of the box may be inside. A box touching or crossing a plane counts as
  // inside; a matrix that is not finite culls nothing.
  bool intersects(const Bounds& b) const;
  // Whether the whole box lies beyond the near plane: the view cuts nothing off it, and a
  // perspective camera's eye is outside it.
  bool beyondNearPlane(const Bounds& b) const;

 private:
  Vec4 planes_[6];  // (n, d): inside where dot(n, p) + d >= 0; left, right, bottom, top, near, far
};

}  // namespace vr
