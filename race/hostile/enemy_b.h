#pragma once
// The splattering projectile (actor type cENEMY_B) of the weapons: a shot in a look drawn at
// random that lives 0.75 second, bursts when it falls below the track's kill height and
// splatters in its own colour on walls and ground. A shot of the player's car (first start
// parameter -1) that meets an actor hits it: a bot takes a knock (through the car's gun mount),
// a gunman, obstacle or boss jeep takes shotDamage; the impact grows with that damage. Stepped
// by the pool's Process.
#include <array>
#include <cstdint>

#include "race/hostile/enemy_f.h"

class clEnemy_B : public clEnemy_F {
  VR_TYPE(clEnemy_B, clEnemy_F)

 public:
  static constexpr float cLIFE_TIME = 0.75f;
  static constexpr float cDEFAULT_HP = 1;  // class-wide default at the race's start
  static constexpr int32_t cSPLATTER_LOOKS = 4;
  // Splatter of looks 0 to 3.
  static constexpr std::array<const char*, cSPLATTER_LOOKS> cSplatterParticle{"SplatterA", "SplatterB", "SplatterC",
                                                                              "SplatterD"};
  // Impact effect by the material of what is hit (eMetaImpactMaterial).
  static constexpr std::array<const char*, 4> cMetaMaterialImpactParticle{"MMBI_SOFT_BODY", "MMBI_WOOD", "MMBI_METAL",
                                                                          "MMBI_ELECTRIC"};

  bool hasFiredWaterSplash = false;  // has dropped below the kill height
  int32_t layerPlayerWallsIndex = -1;
  int32_t layerGroundIndex = -1;
  int32_t layerEnemyIndex = -1;
  int32_t layerPlayerIndex = -1;
  float shotDamage = cDEFAULT_HP;  // what a hit deals; set by the gun that fired it

  static inline float defaultHP = cDEFAULT_HP;

  static void declare(vr::TypeBuilder<clEnemy_B>& t);

  // Class-wide defaults back; the race engine's start.
  static void StaticInit() { defaultHP = cDEFAULT_HP; }

  // Flies from pos along dir at `speed` in a look drawn at random; metaBotIndex is kept in
  // bulletMetaBotIndex. Without any look it logs and goes back to the pool at once.
  // shotDamage starts as defaultHP.
  void StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t metaBotIndex, int32_t speed) override;
  float GetMaxHP() override { return defaultHP; }
  float GetDamagePower() override { return defaultHP; }

 protected:
  // The shot's start and the layer indexes.
  void onStart() override;
  // A hit on an actor (see above); else a solid touch of "PlayerWalls" or "Ground" splatters
  // and removes it.
  void onCollisionEnter(const vr::Contact& c) override;
  // Bots' volumes are triggers: a touch of one is a hit too.
  void onTriggerEnter(const vr::Contact& c) override;
  float mLifeTime() const override { return cLIFE_TIME; }
  // Below the kill height: "PlayerExplode" there, then it goes.
  bool mStepAlive() override;

 private:
  // The hit on the actor of `aOther` (or of one of its parents); false when it is none this
  // shot hits, and the shot flies on.
  bool mHitActor(const vr::SceneNode& aOther);
};
