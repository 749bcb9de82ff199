/*
 * Adds up frame time while firing and, when fireRate is reached, sends a shot from each barrel
 * that still exists through the base class's mFireProjectile.
 */
#include "race/gear/weapon.h"

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "race/gear/gear_links.h"

void clWeapon::declare(vr::TypeBuilder<clWeapon>& t) {
  t.field<&clWeapon::fireRate>("fireRate").field<&clWeapon::barrels>("barrels");
}

void clWeapon::UpdateFireRateToIdleManager() {
  // Strength 0.5 gives 0.5 + (0.01 - 0.5) * 0.5 = 0.255 seconds between volleys.
  fireRate = mLerpClamped(cRATE_SLOWEST, cRATE_FASTEST, gear_links::strengthForCurrentLevel());
  vr::logLine(cLOG_FIRE_RATE + mRateText(fireRate));
}

void clWeapon::onUpdate() {
  if (!isFiring) return;
  elapsedTime += vr::Time::deltaTime();
  if (elapsedTime < fireRate) return;
  elapsedTime = 0;
  for (const vr::NodeRef& b : barrels)
    if (const vr::SceneNode* barrel = b.get()) mFireProjectile(barrel->position(), barrel->forward(), -1, cSHOT_PARAM);
}
