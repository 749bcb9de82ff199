#pragma once
// The gun on the player's car: the auto-aimed weapon on the car fires from the moment the race
// goes live until it is decided (also while crashed), at the rate the FIRE RATE upgrade sets and
// with the damage the FIRE POWER upgrade gives its shots; these and the car's health (HEALTH)
// are read when the race goes live, after the main menu's purchases.
// A bot that the car's shots hit takes the knock a crash gives, at most once per
// cKNOCK_COOLDOWN; it goes aside, away from the car's line, never off the road. The mount also
// puts the health bar over the car. On the car's node; steps itself.
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

class clEnemy_A;
class clJumper;
class clWeaponAutoAim;

class clCarGunMount : public vr::Behaviour {
  VR_TYPE(clCarGunMount, vr::Behaviour)

 public:
  // A bot is knocked by the car's shots at most this often (the length of a crash).
  static constexpr float cKNOCK_COOLDOWN = 0.8f;
  // How far across the road one knock moves a bot.
  static constexpr float cKNOCK_ASIDE = 1.6f;

  vr::Ref<clWeaponAutoAim> weapon;  // (scene) the gun
  vr::NodeTemplate healthBar;       // (scene) the bar shown once the car has health to lose
  vr::NodeRef healthBarPivot;       // (scene) where it sits
  vr::Ref<clJumper> car;            // the car on this node (the race engine's without one)

  static void declare(vr::TypeBuilder<clCarGunMount>& t);

  // The mount of the race's car, or null.
  static clCarGunMount* mOfRaceCar();
  // A shot of the car hit `aBot`: it is knocked aside, away from the car, unless it was in the
  // last cooldown or already stands at that edge of the road.
  // Answers whether it was knocked.
  bool KnockBot(clEnemy_A& aBot);
  // Whether the gun should be firing now: the race is live and the car races it.
  bool mShouldFire() const;

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  // Rate, damage and the car's health from the upgrades, once, when the car's race starts.
  void mReadUpgrades();

  bool pUpgradesRead = false;
  float pClock = 0;  // game seconds since the mount started
  std::vector<std::pair<vr::Ref<clEnemy_A>, float>> pKnocks;  // last knock time per bot
};
