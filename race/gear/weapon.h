#pragma once
// A plain gun: while firing, one projectile from every barrel each fireRate seconds, each
// along its barrel's forward axis.
#include <cstdint>
#include <vector>

#include "platform/scene/handle.h"
#include "race/gear/weapon_base.h"

class clWeapon : public clWeaponBase {
  VR_TYPE(clWeapon, clWeaponBase)

 public:
  // Fire rate at strength 0 and at strength 1.
  static constexpr float cRATE_SLOWEST = 0.5f;
  static constexpr float cRATE_FASTEST = 0.01f;

  float fireRate = cRATE_SLOWEST;    // (scene) seconds between two volleys
  std::vector<vr::NodeRef> barrels;  // (scene) muzzles, each fires along its forward axis
  float elapsedTime = 0;

  static void declare(vr::TypeBuilder<clWeapon>& t);

  // fireRate = lerp(0.5, 0.01, strength), logged.
  void UpdateFireRateToIdleManager() override;

 protected:
  // While firing: a volley once elapsedTime reaches fireRate (at most one per frame).
  void onUpdate() override;
};
