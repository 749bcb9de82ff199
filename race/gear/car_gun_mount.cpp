#include "race/gear/car_gun_mount.h"

#include <algorithm>

#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "race/actors/enemy_a.h"
#include "race/actors/race_links.h"
#include "race/car/jumper.h"
#include "race/gear/weapon_auto_aim.h"
#include "race/hostile/energy_bar.h"

void clCarGunMount::declare(vr::TypeBuilder<clCarGunMount>& t) {
  t.field<&clCarGunMount::weapon>("weapon")
      .field<&clCarGunMount::healthBar>("healthBar")
      .field<&clCarGunMount::healthBarPivot>("healthBarPivot");
}

clCarGunMount* clCarGunMount::mOfRaceCar() {
  clJumper* j = actor_links::engineJumper().get();
  return j ? j->node().getComponent<clCarGunMount>() : nullptr;
}

void clCarGunMount::onStart() {
  if (!car) car = node().getComponent<clJumper>();
  if (!car) car = actor_links::engineJumper();
  if (clWeaponAutoAim* w = weapon.get()) w->RegisterOwner(clWeaponAutoAim::eOwnerType::PLAYER, car.get(), nullptr);
  if (!healthBar.empty() && vr::TemplateStore::global().exists(healthBar.path())) {
    vr::SceneNode* pivot = healthBarPivot.get();
    if (vr::SceneNode* n = vr::instantiate(healthBar, pivot ? pivot : &node()))
      if (clEnergyBar* bar = n->getComponent<clEnergyBar>()) bar->AssignCar(car.get(), pivot);
  }
}

bool clCarGunMount::mShouldFire() const {
  const clJumper* j = car.get();
  if (!j || j->willDie || !actor_links::gameIsLive()) return false;
  using S = clJumper::ePlayerState;
  return j->currentState == S::RUN || j->currentState == S::CRASH;
}

void clCarGunMount::mReadUpgrades() {
  pUpgradesRead = true;
  // The race was built behind the main menu, before its upgrades were loaded or bought.
  if (clJumper* j = car.get()) {
    j->UpdateMaxHealthToIdleManager();
    j->RestoreHealth();
  }
  if (clWeaponAutoAim* w = weapon.get()) {
    w->UpdateFireRateToIdleManager();
    w->UpdateDamageToIdleManager();
  }
}

void clCarGunMount::onUpdate() {
  pClock += vr::Time::deltaTime();
  clWeaponAutoAim* w = weapon.get();
  if (!w) return;
  const bool fire = mShouldFire();
  if (fire && !pUpgradesRead) mReadUpgrades();
  if (fire != w->isFiring) {
    if (fire)
      w->StartFire();
    else
      w->StopFire();
  }
}

bool clCarGunMount::KnockBot(clEnemy_A& aBot) {
  auto it = std::find_if(pKnocks.begin(), pKnocks.end(), [&](const auto& k) { return k.first.get() == &aBot; });
  if (it != pKnocks.end() && pClock - it->second < cKNOCK_COOLDOWN) return false;
  const clJumper* j = car.get();
  const vr::Vec3 b = aBot.node().position();
  const float carX = j ? j->node().position().x : b.x;
  const float minX = j ? j->trackMinX : b.x - cKNOCK_ASIDE, maxX = j ? j->trackMaxX : b.x + cKNOCK_ASIDE;
  // Away from the car's line. A bot already at that edge is out of the car's way: a knock the
  // other way would throw it across the car's line, so it stays where it is.
  const float side = b.x >= carX ? 1.f : -1.f;
  const float to = std::clamp(b.x + side * cKNOCK_ASIDE, minX, maxX);
  if (std::abs(to - b.x) < 0.25f * cKNOCK_ASIDE) return false;
  if (it == pKnocks.end())
    pKnocks.emplace_back(&aBot, pClock);
  else
    it->second = pClock;
  // The bump pushes the bot away from a point: one level with it, on the side it leaves.
  aBot.Bump({b.x - (to - b.x), b.y, b.z}, false);
  return true;
}
