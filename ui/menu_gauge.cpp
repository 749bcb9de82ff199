/*
 * Turns a fraction into the length of a bar by scaling one axis of a node. Both gauge classes
 * resolve their node in onCreate and pass it to applyGauge on each SetValue, storing the clamped
 * value it returns. Creation itself applies no scale, so the authored value shows only once
 * SetValue is called.
 */
#include "ui/menu_gauge.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

namespace {
// The clamped value and its scale written on one axis of `n`.
float applyGauge(vr::SceneNode* n, clMenuGauge::GAUGE_TYPE type, float v, float empty, float full) {
  v = std::clamp(v, 0.f, 1.f);
  if (n) {
    // With empty 0.2 and full 1, a v of 0.5 gives 0.6; an empty scale above the full one makes the
    // bar shrink as v grows.
    const float s = empty + (full - empty) * v;
    vr::Vec3 sc = n->localScale();
    if (type == clMenuGauge::GAUGE_TYPE::HORIZONTAL)
      sc.x = s;
    else
      sc.y = s;
    n->setLocalScale(sc);
  }
  return v;
}
}  // namespace

void clMenuGauge::declare(vr::TypeBuilder<clMenuGauge>& t) {
  t.field<&clMenuGauge::target>("target")
      .field<&clMenuGauge::gaugeType>("gaugeType")
      .field<&clMenuGauge::value>("value")
      .field<&clMenuGauge::scaleFull>("scaleFull")
      .field<&clMenuGauge::scaleEmpty>("scaleEmpty")
      .field<&clMenuGauge::debugPingPongValue>("debugPingPongValue");
}

void clMenuGauge::onCreate() {
  if (!target) target = node().ref();
  sprite = target->getComponent<vr::SpriteRenderer>();
  if (!sprite)
    vr::logLine("ERROR: No target sprite assigned, or the gameobject does not have a sprite renderer component!");
}

void clMenuGauge::SetValue(float v) {
  vr::SpriteRenderer* s = sprite.get();
  value = applyGauge(s ? &s->node() : nullptr, gaugeType, v, scaleEmpty, scaleFull);
}

void clMenuMeshGauge::declare(vr::TypeBuilder<clMenuMeshGauge>& t) {
  t.field<&clMenuMeshGauge::target>("target")
      .field<&clMenuMeshGauge::gaugeType>("gaugeType")
      .field<&clMenuMeshGauge::value>("value")
      .field<&clMenuMeshGauge::scaleFull>("scaleFull")
      .field<&clMenuMeshGauge::scaleEmpty>("scaleEmpty")
      .field<&clMenuMeshGauge::debugPingPongValue>("debugPingPongValue");
}

void clMenuMeshGauge::onCreate() {
  // SetValue uses this resolved copy, so changing target after creation does not redirect the
  // gauge.
  targetTransform = target ? target : node().ref();
  if (!targetTransform) vr::logLine("ERROR: No target transform assigned!");
}

void clMenuMeshGauge::SetValue(float v) {
  value = applyGauge(targetTransform.get(), gaugeType, v, scaleEmpty, scaleFull);
}
