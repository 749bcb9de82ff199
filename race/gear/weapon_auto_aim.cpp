/*
 * Waits out the fire rate, asks the enemy factory for the nearest target around the car, and fires
 * at it through the base class. The search is centred on the car, while the shot leaves from the
 * weapon's own node.
 */
#include "race/gear/weapon_auto_aim.h"

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/actors/race_links.h"
#include "race/gear/gear_links.h"

void clWeaponAutoAim::declare(vr::TypeBuilder<clWeaponAutoAim>& t) {
  t.field<&clWeaponAutoAim::fireRate>("fireRate");
}

void clWeaponAutoAim::UpdateFireRateToIdleManager() {
  fireRate = mLerpClamped(cRATE_SLOWEST, cRATE_FASTEST, gear_links::strengthForCurrentLevel());
  vr::logLine(cLOG_FIRE_RATE + mRateText(fireRate));
}

void clWeaponAutoAim::onStart() {
  clWeaponBase::onStart();
  if (!jumper) jumper = actor_links::engineJumper();
}

void clWeaponAutoAim::onUpdate() {
  // Cleared before the early returns, so a frame that does not shoot cannot leave it set.
  isShootingNow = false;
  const clJumper* car = jumper.get();
  if (!isFiring || !car) return;
  elapsedTime += vr::Time::deltaTime();
  if (elapsedTime < fireRate) return;
  // The factory may not have existed at onStart, so missing references are asked for again.
  mTakeEngineRefs();
  clEnemyFactory* pool = enemyFactory.get();
  if (!pool) return;
  const vr::SceneNode* mesh = car->theMesh.get();
  const vr::Vec3 forward = mesh ? mesh->forward() : car->node().forward();
  clEnemyFactory::stRayFoundNearestEnemy found;
  // A miss leaves elapsedTime alone, so the next firing frame searches again without a new wait.
  if (!pool->RayfindNearestEnemy(found, forward, cSEARCH_RAYS, car->node().position(), cSEARCH_RANGE)) return;
  elapsedTime = 0;
  lastFireDirection = found.foundDirection;
  isShootingNow = true;
  mFireProjectile(node().position(), found.foundDirection, -1, cSHOT_PARAM);
}
