#pragma once
// The coin (actor type cENEMY_COIN): rests on the track or flies in an arc first, and pays
// 10 gold when the player's car touches it (a flying coin pays when it lands, once). Stepped
// by the pool's Process.
#include <cstdint>
#include <string_view>

#include "platform/scene/contact.h"
#include "race/actors/enemy_base.h"

class clCoin : public clEnemyBase {
  VR_TYPE(clCoin, clEnemyBase)

 public:
  static constexpr int32_t STATE_HAS_INIT = 1;
  static constexpr int32_t STATE_IDLE = 2;
  static constexpr int32_t STATE_ARCH = 3;
  static constexpr int32_t STATE_DELIVER_PAYLOAD = 4;
  static constexpr int32_t STATE_DEAD = 100;
  static constexpr int32_t cDEFAULT_GOLD_COIN_VALUE = 10;
  // Arc: starting vertical speed and height, gravity, spin while flying (degrees a second).
  static constexpr float cARCH_START_ACCEL = 25;
  static constexpr float cARCH_START_Y = 1;
  static constexpr float cARCH_GRAVITY = -85;
  static constexpr float cARCH_SPIN = 360;
  static constexpr float cREST_ROT_X = -90;

  bool hasBeenCollected = false;
  vr::NodeRef coinMesh;  // (scene) the visible coin, a child of the coin node
  float accel = 0;       // vertical speed
  float newY = 0;        // height of the mesh above the coin node
  float rotX = 0;        // spin angle, degrees
  vr::Vec3 dir;          // horizontal drift per second while flying

  static void declare(vr::TypeBuilder<clCoin>& t);

  void Init() override;
  // paramA -1: rests; anything else: arcs. paramB is ignored.
  void StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t paramA, int32_t paramB) override;
  // Pays out, or moves the arc by the frame time.
  void Process() override;
  // Back under the pool's node at defaultFactoryPosition (local).
  void KillFX() override;
  void PauseAnimations() override {}
  void UnPauseAnimations() override {}
  void GoUnder() override {}
  void NotifyPlayerContact() override { isDoneWithPlayer = true; }
  // Killed at once, paying nothing; answers 0.
  float NotifyTakeDamage(float damageVal) override;
  float GetMaxHP() override { return 0; }
  float GetCurrentHP() override { return 0; }
  float GetDamagePower() override { return 0; }
  // Shows effect "Particles/PAR_" + name under the race engine's node at a world position.
  void mFireParticle(std::string_view aParticle, vr::Vec3 aPosition);

 protected:
  // A solid touch by the player's car collects the coin.
  void onCollisionEnter(const vr::Contact& c) override;

 private:
  // The payout: gold to the car, a trail to the counter, the effect and the sound; then Kill.
  void mDeliverPayload();
};
