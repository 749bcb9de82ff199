#pragma once
// A ribbon left behind a moving node. Each frame (after every behaviour ran) the renderer
// records the node's world position once it has moved `minVertexDistance` from the last
// recorded point; points older than `time` seconds of game time drop off. The ribbon runs from
// the node (age 0: startWidth, gradient at 0) to the oldest point (endWidth, gradient at 1).
// While the renderer is disabled nothing is recorded or drawn; old points still age out.
#include <memory>
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/gradient.h"
#include "platform/render/renderer.h"
#include "platform/templates/type_registry.h"

namespace vr {

class TrailRenderer : public Renderer {
  VR_TYPE(TrailRenderer, Renderer)

 public:
  static void declare(TypeBuilder<TrailRenderer>& t);

  float time = 5.f;  // seconds a point lives
  float minVertexDistance = 0.1f;
  float startWidth = 0.1f, endWidth = 0.f;
  Gradient colorGradient = Gradient::solid(Rgba::white());
  bool emitting = true;
  std::shared_ptr<const Texture> texture;
  bool additive = false;

  struct Point {
    Vec3 position;
    double birth = 0;  // game time when recorded
  };
  // Recorded points, oldest first (the node's current position is not among them).
  const std::vector<Point>& points() const { return points_; }
  // Forgets every point.
  void clear() { points_.clear(); }
  // Ages and records points; called by the render system once per frame at game time `now`.
  void sample(double now);

 private:
  std::vector<Point> points_;
};

}  // namespace vr
