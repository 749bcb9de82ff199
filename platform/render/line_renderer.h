#pragma once
// A polyline drawn as a flat ribbon that turns to face the camera. Width and colour run from
// the first point (start) to the last (end).
#include <memory>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/render/renderer.h"
#include "platform/templates/type_registry.h"

namespace vr {

class LineRenderer : public Renderer {
  VR_TYPE(LineRenderer, Renderer)

 public:
  static void declare(TypeBuilder<LineRenderer>& t);

  std::vector<Vec3> positions;
  bool useWorldSpace = true;  // false: points are in the node's space
  bool loop = false;          // joins the last point to the first
  float startWidth = 0.1f, endWidth = 0.1f;
  Rgba startColor = Rgba::white(), endColor = Rgba::white();
  std::shared_ptr<const Texture> texture;  // along the line: u from start to end
  bool additive = false;

  int positionCount() const { return int(positions.size()); }
  // New point count; new points are at the origin.
  void setPositionCount(int n) { positions.resize(n < 0 ? 0 : size_t(n)); }
  // Sets point i (ignored outside 0..positionCount()-1).
  void setPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) positions[size_t(i)] = p;
  }
  void setPositions(const std::vector<Vec3>& p) { positions = p; }
  // Point i in world space.
  Vec3 worldPoint(int i) const;
};

}  // namespace vr
