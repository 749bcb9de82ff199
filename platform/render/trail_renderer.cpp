#include "platform/render/trail_renderer.h"

#include <algorithm>

#include "platform/scene/scene_node.h"

namespace vr {

void TrailRenderer::declare(TypeBuilder<TrailRenderer>& t) {
  t.field<&TrailRenderer::time>("time");
  t.field<&TrailRenderer::minVertexDistance>("minVertexDistance");
  t.field<&TrailRenderer::startWidth>("startWidth");
  t.field<&TrailRenderer::endWidth>("endWidth");
  t.field<&TrailRenderer::colorGradient>("colorGradient");
  t.field<&TrailRenderer::emitting>("emitting");
  t.field<&TrailRenderer::texture>("texture");
  t.field<&TrailRenderer::additive>("additive");
  t.field<&TrailRenderer::sortingOrder>("sortingOrder");
}

void TrailRenderer::sample(double now) {
  // Sampled from the frame after the node appears (enabled or not): room for a ribbon of
  // ordinary length then, not point by point while it is drawn.
  if (points_.capacity() == 0) points_.reserve(64);
  auto expired = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.birth <= time; });
  points_.erase(points_.begin(), expired);
  if (!emitting || !isActiveAndEnabled()) return;
  Vec3 p = node().position();
  float minDist = std::max(minVertexDistance, 0.f);
  if (points_.empty() || Vec3::distance(points_.back().position, p) >= minDist) {
    // A long-lived trail on a slow node could grow without end; the time limit bounds it.
    if (points_.size() >= 4096) points_.erase(points_.begin());
    points_.push_back({p, now});
  }
}

}  // namespace vr
