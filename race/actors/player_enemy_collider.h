#pragma once
// On a contact volume of the player's car: turns trigger touches into damage on actors (a
// coin, a live hostile B with its snack event) or, for a marked zone without an actor, into
// the car's explode loss (death zones and sentries).
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/contact.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clJumper;

class clPlayerEnemyCollider : public vr::Behaviour {
  VR_TYPE(clPlayerEnemyCollider, vr::Behaviour)

 public:
  vr::Ref<clJumper> jumper;  // (scene) the car; the node's own car when not set
  float lastPlatformY = 0;   // reserved

  static void declare(vr::TypeBuilder<clPlayerEnemyCollider>& t);

 protected:
  // A trigger volume touched the car's volume.
  void onTriggerEnter(const vr::Contact& c) override;

 private:
  clJumper* mJumper();
};
