#include "platform/render/mesh_detail.h"

#include <algorithm>
#include <cmath>

#include "platform/camera/camera.h"
#include "platform/scene/scene_node.h"

namespace vr {

DetailScale DetailScale::of(const Camera& cam, int viewportHeight) {
  DetailScale s;
  const SceneNode& n = cam.node();
  s.eye = n.position();
  s.forward = n.forward();
  s.orthographic = cam.orthographic;
  const float h = float(viewportHeight);
  s.pixels = cam.orthographic ? h / (2 * std::max(cam.orthographicSize, 1e-6f))
                              : h / (2 * std::tan(cam.fieldOfView * 3.14159265f / 360.f));
  return s;
}

MeshDetail DetailScale::detailFor(const Bounds& box) const {
  const float radius = box.extents.length();
  float across;
  if (orthographic) {
    across = 2 * radius * pixels;
  } else {
    const float depth = Vec3::dot(box.centre - eye, forward);
    if (depth <= radius) return MeshDetail::Full;  // around or beside the camera
    across = 2 * radius * pixels / depth;
  }
  // Each step halves the segments (24, 12, 6): a facet of a circle this many pixels across
  // strays at most r (1 - cos(pi / segments)) from it.
  if (across < 8) return MeshDetail::Coarsest;
  if (across < 28) return MeshDetail::Coarse;
  return MeshDetail::Full;
}

}  // namespace vr
