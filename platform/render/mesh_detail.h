#pragma once
// Which form of a round mesh (sphere, cylinder) a camera draws: small on screen, a coarser
// cut looks the same and costs a software rasteriser far fewer triangles.
#include "platform/camera/frustum.h"
#include "platform/math/vec.h"
#include "platform/render/primitive_mesh.h"

namespace vr {

class Camera;

// How large things look to one camera.
struct DetailScale {
  Vec3 eye, forward;
  float pixels = 0;  // across one unit: at depth 1 (perspective) or anywhere (orthographic)
  bool orthographic = false;

  // For `cam` drawing into a viewport `viewportHeight` pixels high.
  static DetailScale of(const Camera& cam, int viewportHeight);
  // The coarsest form whose facets stray less than half a pixel from the true outline of a
  // mesh with this world box (its enclosing sphere: never smaller than the mesh looks).
  MeshDetail detailFor(const Bounds& box) const;
};

}  // namespace vr
