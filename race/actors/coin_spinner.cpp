/*
 * Multiplies a per-frame step onto the right of the local rotation, keeping the axis local; 180
 * degrees a second gives 3 per 1/60 s frame.
 */
#include "race/actors/coin_spinner.h"

#include "platform/loop/time.h"
#include "platform/math/quat.h"
#include "platform/scene/scene_node.h"

void clCoinSpinner::declare(vr::TypeBuilder<clCoinSpinner>& t) {
  t.field<&clCoinSpinner::degreesPerSecond>("degreesPerSecond").field<&clCoinSpinner::axis>("axis");
}

void clCoinSpinner::onUpdate() {
  const float step = degreesPerSecond * vr::Time::deltaTime();
  if (step == 0) return;
  node().setLocalRotation(node().localRotation() * vr::Quat::angleAxis(step, axis));
}
