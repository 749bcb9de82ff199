#pragma once
// A gun that aims itself: while firing, once fireRate seconds have passed it looks around the
// player's car (24 rays, 30 long, from the car mesh's forward direction) and shoots at the
// nearest actor it finds; without a target it keeps looking every frame and does not shoot.
#include <cstdint>

#include "platform/scene/handle.h"
#include "race/gear/weapon_base.h"

class clWeaponAutoAim : public clWeaponBase {
  VR_TYPE(clWeaponAutoAim, clWeaponBase)

 public:
  // Fire rate at strength 0 and at strength 1.
  static constexpr float cRATE_SLOWEST = 0.1f;
  static constexpr float cRATE_FASTEST = 0.01f;
  // The search around the car.
  static constexpr int32_t cSEARCH_RAYS = 24;
  static constexpr float cSEARCH_RANGE = 30.f;

  float fireRate = cRATE_SLOWEST;  // (scene) least seconds between two shots
  float elapsedTime = 0;
  vr::Ref<clJumper> jumper;        // the player's car, taken from the race engine

  static void declare(vr::TypeBuilder<clWeaponAutoAim>& t);

  // fireRate = lerp(0.1, 0.01, strength), logged.
  void UpdateFireRateToIdleManager() override;

 protected:
  // The base's references and the player's car.
  void onStart() override;
  // isShootingNow holds only in a frame that shoots.
  void onUpdate() override;
};
