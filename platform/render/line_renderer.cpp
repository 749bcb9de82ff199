/*
 * Registers the line's fields under their template names and hands out its points in world space.
 */
#include "platform/render/line_renderer.h"

#include "platform/scene/scene_node.h"

namespace vr {

void LineRenderer::declare(TypeBuilder<LineRenderer>& t) {
  t.field<&LineRenderer::positions>("positions");
  t.field<&LineRenderer::useWorldSpace>("useWorldSpace");
  t.field<&LineRenderer::loop>("loop");
  t.field<&LineRenderer::startWidth>("startWidth");
  t.field<&LineRenderer::endWidth>("endWidth");
  t.field<&LineRenderer::startColor>("startColor");
  t.field<&LineRenderer::endColor>("endColor");
  t.field<&LineRenderer::texture>("texture");
  t.field<&LineRenderer::additive>("additive");
  // Declared in the Renderer base, not in this class.
  t.field<&LineRenderer::sortingOrder>("sortingOrder");
}

// The index is not checked: callers keep it within 0 to positionCount() - 1.
Vec3 LineRenderer::worldPoint(int i) const {
  Vec3 p = positions[size_t(i)];
  return useWorldSpace ? p : node().transformPoint(p);
}

}  // namespace vr
