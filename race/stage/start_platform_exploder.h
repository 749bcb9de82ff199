#pragma once
// The start piece's bricks, blown apart on request (bound to an animation or a control of the
// start piece; nothing in the race flow calls it).
#include <vector>

#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clStartPlatformExploder : public vr::Behaviour {
  VR_TYPE(clStartPlatformExploder, vr::Behaviour)

 public:
  static constexpr float cEXPLOSION_FORCE = 15000.f;
  static constexpr float cEXPLOSION_RADIUS = 200.f;

  static void declare(vr::TypeBuilder<clStartPlatformExploder>& t);

  std::vector<vr::Ref<vr::RigidBody>> bricks;  // (scene)

  // Makes every brick a free rigid body and pushes it away from the player's car.
  void Detonate();
};
