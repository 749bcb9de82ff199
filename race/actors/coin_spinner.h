#pragma once
// Turns its node about one of its local axes at a steady rate: the coin's visible spin. Under
// the coin's mesh holder (turned -90 degrees about x while resting) the local z axis is the
// world's up, so the coin turns like a coin spun on a table.
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

class clCoinSpinner : public vr::Behaviour {
  VR_TYPE(clCoinSpinner, vr::Behaviour)

 public:
  float degreesPerSecond = 180;  // (scene)
  vr::Vec3 axis{0, 0, 1};        // (scene) local axis of the turn

  static void declare(vr::TypeBuilder<clCoinSpinner>& t);

 protected:
  // Advances by the frame time.
  void onUpdate() override;
};
