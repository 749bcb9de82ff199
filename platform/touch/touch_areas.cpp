/*
 * Keeps a process-wide list of enabled touch areas and answers which of them lie under a point.
 * Each query scans the whole list, filters with candidate() and ranks the hits with above(). Every
 * area stores its own index in the list, which add() and remove() must keep in step.
 */
#include "platform/touch/touch_areas.h"

#include <algorithm>

#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

namespace vr {
namespace {

std::vector<TouchArea*>& live() {
  static std::vector<TouchArea*> areas;
  return areas;
}
uint64_t gSerial = 0;

bool candidate(const TouchArea* a, Vec2 point, uint32_t layerMask, TouchSpace space) {
  const SceneNode& n = a->node();
  if (a->space != space || n.isDestroying() || a->isDestroying()) return false;
  if (&n.world() != World::current()) return false;
  int layer = n.layer();
  // The range check comes first because shifting by a negative count or by 32 and more is
  // undefined.
  if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return false;
  return a->contains(point);
}

// True when `a` lies above `b`.
bool above(const TouchArea* a, float depthA, const TouchArea* b, float depthB) {
  if (depthA != depthB) return depthA < depthB;
  if (a->sortingOrder != b->sortingOrder) return a->sortingOrder > b->sortingOrder;
  // Each add() hands out a new serial, so two listed areas never tie here.
  return a->serial() > b->serial();
}

}  // namespace

void TouchAreas::add(TouchArea* area) {
  if (area->slot_ >= 0) return;
  auto& v = live();
  area->slot_ = int(v.size());
  area->serial_ = ++gSerial;
  v.push_back(area);
}

void TouchAreas::remove(TouchArea* area) {
  auto& v = live();
  int i = area->slot_;
  if (i < 0 || size_t(i) >= v.size() || v[size_t(i)] != area) return;
  // Fills the gap with the last area, so removal needs no shifting but changes list order; ranking
  // never relies on that order. When the area is itself the last, its slot is rewritten first, so
  // the reset to -1 must come at the end.
  v[size_t(i)] = v.back();
  v[size_t(i)]->slot_ = i;
  v.pop_back();
  area->slot_ = -1;
}

size_t TouchAreas::count() { return live().size(); }

TouchArea* TouchAreas::pickArea(Vec2 point, uint32_t layerMask, TouchSpace space) {
  TouchArea* best = nullptr;
  float bestDepth = 0;
  for (TouchArea* a : live()) {
    if (!candidate(a, point, layerMask, space)) continue;
    float d = a->depth();
    if (!best || above(a, d, best, bestDepth)) {
      best = a;
      bestDepth = d;
    }
  }
  return best;
}

SceneNode* TouchAreas::pick(Vec2 point, uint32_t layerMask, TouchSpace space) {
  TouchArea* a = pickArea(point, layerMask, space);
  return a ? &a->node() : nullptr;
}

std::vector<SceneNode*> TouchAreas::pickAll(Vec2 point, uint32_t layerMask, TouchSpace space) {
  struct Hit {
    TouchArea* area;
    float depth;
  };
  std::vector<Hit> hits;
  for (TouchArea* a : live())
    if (candidate(a, point, layerMask, space)) hits.push_back({a, a->depth()});
  std::sort(hits.begin(), hits.end(),
            [](const Hit& x, const Hit& y) { return above(x.area, x.depth, y.area, y.depth); });
  std::vector<SceneNode*> nodes;
  // Hits are already sorted, so a node with several areas keeps the place of its top-most one.
  for (const Hit& h : hits)
    if (std::find(nodes.begin(), nodes.end(), &h.area->node()) == nodes.end())
      nodes.push_back(&h.area->node());
  return nodes;
}

}  // namespace vr
