/*
 * Turns a gun's decision to shoot into a running projectile. A derived kind calls mFireProjectile,
 * which has the dispenser hand out a pool index, looks that index up in the dispenser's own
 * factory, starts the actor and then sets its damage. A missing dispenser, pool or free projectile
 * ends the shot with null.
 */
#include "race/gear/weapon_base.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/scene/scene_node.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/actors/race_links.h"
#include "race/gear/gear_links.h"
#include "race/hostile/enemy_b.h"
#include "platform/base/log.h"

void clWeaponBase::declare(vr::TypeBuilder<clWeaponBase>& t) {
  t.field<&clWeaponBase::leftHandHandle>("leftHandHandle")
      .field<&clWeaponBase::rightHandHandle>("rightHandHandle")
      .field<&clWeaponBase::weaponMesh>("weaponMesh")
      .field<&clWeaponBase::ownerType>("ownerType");
}

// Writes one of the two owner references and leaves the other as it was, so ownerType decides
// which one to read.
void clWeaponBase::RegisterOwner(eOwnerType aOwnerType, clJumper* aPlayer, clEnemy_A* aBot) {
  ownerType = aOwnerType;
  if (aOwnerType == eOwnerType::PLAYER)
    ownerPlayer = aPlayer;
  else
    ownerBot = aBot;
}

// std::lerp ends exactly on b at s = 1, so the fastest rate reads as authored.
float clWeaponBase::mLerpClamped(float a, float b, float s) { return std::lerp(a, b, std::clamp(s, 0.f, 1.f)); }

std::string clWeaponBase::mRateText(float aRate) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, aRate, std::chars_format::general, 7);
  return std::string(buf, r.ptr);
}

void clWeaponBase::onStart() { mTakeEngineRefs(); }

// Fills empty references only, so wired ones stay.
void clWeaponBase::mTakeEngineRefs() {
  if (!enemyDispenser) enemyDispenser = actor_links::engineDispenser();
  if (!enemyFactory) enemyFactory = actor_links::engineFactory();
}

void clWeaponBase::UpdateDamageToIdleManager() {
  damageMultiplier = gear_links::damageMultiplierForCurrentLevel();
  vr::logLine(cLOG_DAMAGE + mRateText(damageMultiplier));
}

clEnemyBase* clWeaponBase::mFireProjectile(vr::Vec3 aPos, vr::Vec3 aDir, int32_t aParam1, int32_t aParam2) {
  mTakeEngineRefs();
  clEnemyDispenser* d = enemyDispenser.get();
  if (!d) return nullptr;
  // The index is one of the dispenser's own pool.
  clEnemyFactory* f = d->mFactory();
  if (!f) return nullptr;
  clEnemyBase* shot = f->mEnemyAt(d->SpawnEnemy(clEnemyFactory::cENEMY_B));
  if (!shot) return nullptr;
  shot->StartEnemy(aPos, aDir, aParam1, aParam2);
  // Reckoned from defaultHP, not from the shot's present damage, so a reused projectile does not
  // compound: at a multiplier of 2, a second launch still deals twice defaultHP, not four times.
  if (auto* b = dynamic_cast<clEnemy_B*>(shot)) b->shotDamage = clEnemy_B::defaultHP * damageMultiplier;
  return shot;
}
