#pragma once
// A turret carried by a car: while firing, with its owner alive and the race live, each
// fireRate seconds it turns its root to the owner's rotation and fires from every barrel. Its
// shots carry the owning bot's ioPlayerID (-1 for the player) and 250. Firing shows the gun's
// mesh, stopping hides it.
#include <cstdint>
#include <vector>

#include "platform/scene/handle.h"
#include "race/gear/weapon_base.h"

class clWeaponDirectional : public clWeaponBase {
  VR_TYPE(clWeaponDirectional, clWeaponBase)

 public:
  // Fire rate at strength 0 and at strength 1.
  static constexpr float cRATE_SLOWEST = 0.2f;
  static constexpr float cRATE_FASTEST = 0.025f;

  float fireRate = cRATE_SLOWEST;    // (scene) seconds between two volleys
  vr::NodeRef root;                  // (scene) turned to the owner's rotation at each volley
  std::vector<vr::NodeRef> barrels;  // (scene) muzzles, each fires along its forward axis
  float elapsedTime = 0;

  static void declare(vr::TypeBuilder<clWeaponDirectional>& t);

  // Firing with the mesh shown.
  void StartFire() override;
  // Not firing, the mesh hidden.
  void StopFire() override;
  // fireRate = lerp(0.2, 0.025, strength); not logged.
  void UpdateFireRateToIdleManager() override;

 protected:
  // A volley once elapsedTime reaches fireRate (at most one per frame).
  void onUpdate() override;

 private:
  // The owner's node (the player's car or the bot, by ownerType), or null when it is gone.
  const vr::SceneNode* mOwnerNode() const;
};
