/*
 * Times the volleys of a car-mounted gun. StartFire and StopFire flip the base class's isFiring,
 * and onUpdate does the rest: it checks the gate, adds up frame time and hands each barrel's
 * position and forward axis to mFireProjectile. fireRate is an interval, so a smaller value means
 * faster fire.
 */
#include "race/gear/weapon_directional.h"

#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "race/actors/enemy_a.h"
#include "race/car/jumper.h"
#include "race/actors/race_links.h"
#include "race/gear/gear_links.h"

void clWeaponDirectional::declare(vr::TypeBuilder<clWeaponDirectional>& t) {
  t.field<&clWeaponDirectional::fireRate>("fireRate")
      .field<&clWeaponDirectional::root>("root")
      .field<&clWeaponDirectional::barrels>("barrels");
}

void clWeaponDirectional::StartFire() {
  clWeaponBase::StartFire();
  if (vr::SceneNode* m = weaponMesh.get()) m->setActive(true);
}

void clWeaponDirectional::StopFire() {
  clWeaponBase::StopFire();
  if (vr::SceneNode* m = weaponMesh.get()) m->setActive(false);
}

void clWeaponDirectional::UpdateFireRateToIdleManager() {
  // Strength 0.5 gives 0.2 + (0.025 - 0.2) * 0.5 = 0.1125 seconds between volleys.
  fireRate = mLerpClamped(cRATE_SLOWEST, cRATE_FASTEST, gear_links::strengthForCurrentLevel());
}

const vr::SceneNode* clWeaponDirectional::mOwnerNode() const {
  if (ownerType == eOwnerType::PLAYER) {
    const clJumper* p = ownerPlayer.get();
    return p ? &p->node() : nullptr;
  }
  const clEnemy_A* b = ownerBot.get();
  return b ? &b->node() : nullptr;
}

void clWeaponDirectional::onUpdate() {
  const vr::SceneNode* owner = mOwnerNode();
  if (!isFiring || !owner || !actor_links::gameIsLive()) return;
  elapsedTime += vr::Time::deltaTime();
  if (elapsedTime < fireRate) return;
  // Reset to zero, not reduced by fireRate, so time past the mark is dropped: at 0.025 with frames
  // of 0.02, volleys are 0.04 apart.
  elapsedTime = 0;
  // Turned first, so barrels parented under root are read with the new heading.
  if (vr::SceneNode* r = root.get()) r->setRotation(owner->rotation());
  const clEnemy_A* bot = ownerType == eOwnerType::BOT ? ownerBot.get() : nullptr;
  const int32_t shooter = bot ? bot->ioPlayerID : -1;
  for (const vr::NodeRef& b : barrels)
    if (const vr::SceneNode* barrel = b.get())
      mFireProjectile(barrel->position(), barrel->forward(), shooter, cDIRECTIONAL_SHOT_PARAM);
}
