/*
 * Tests points against boxes and circles that follow their node's transform. Enabling an area
 * enters it in the TouchAreas registry and disabling takes it out; the registry's queries then
 * call contains() and depth(). Nothing is cached, so a moved node counts at the next query.
 */
#include "platform/touch/touch_area.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/scene_node.h"
#include "platform/touch/touch_areas.h"

namespace vr {

void TouchArea::declare(TypeBuilder<TouchArea>& t) {
  t.field<&TouchArea::offset>("offset");
  t.field<&TouchArea::space>("space");
  t.field<&TouchArea::sortingOrder>("sortingOrder");
}

void BoxTouchArea::declare(TypeBuilder<BoxTouchArea>& t) { t.field<&BoxTouchArea::size>("size"); }

void CircleTouchArea::declare(TypeBuilder<CircleTouchArea>& t) {
  t.field<&CircleTouchArea::radius>("radius");
}

void registerTouchAreaTypes() {
  TypeRegistry& r = TypeRegistry::global();
  r.add<TouchArea>();
  r.add<BoxTouchArea>();
  r.add<CircleTouchArea>();
}

float TouchArea::depth() const { return node().transformPoint({offset.x, offset.y, 0}).z; }

bool TouchArea::toLocal(Vec2 point, Vec2& local) const {
  const SceneNode& n = node();
  Vec3 o = n.transformPoint({0, 0, 0});
  Vec3 ax = n.transformPoint({1, 0, 0}) - o;
  Vec3 ay = n.transformPoint({0, 1, 0}) - o;
  // Solves point - o = u * ax + v * ay by Cramer's rule. With ax = (2, 0), ay = (0, 4) and a
  // difference of (6, 4), det is 8 and local is (3, 1).
  float det = ax.x * ay.y - ax.y * ay.x;
  if (std::fabs(det) < 1e-12f) return false;
  float px = point.x - o.x, py = point.y - o.y;
  local = {(px * ay.y - py * ay.x) / det, (ax.x * py - ax.y * px) / det};
  return true;
}

void TouchArea::onEnable() { TouchAreas::add(this); }
void TouchArea::onDisable() { TouchAreas::remove(this); }

bool BoxTouchArea::contains(Vec2 point) const {
  Vec2 local;
  if (!toLocal(point, local)) return false;
  // Compared in local units, so rotation and scale are already undone; fabs lets a negative size
  // work like a positive one.
  return std::fabs(local.x - offset.x) <= std::fabs(size.x) * 0.5f &&
         std::fabs(local.y - offset.y) <= std::fabs(size.y) * 0.5f;
}

bool CircleTouchArea::contains(Vec2 point) const {
  Vec3 c = node().transformPoint({offset.x, offset.y, 0});
  Vec3 s = node().lossyScale();
  // Radius 0.5 under scale (2, 3) gives 1.5.
  float r = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
  float dx = point.x - c.x, dy = point.y - c.y;
  return dx * dx + dy * dy <= r * r;
}

}  // namespace vr
