#pragma once
// The boss jeep (actor type cENEMY_H) of the on-the-fly levels: started by the boss-jeep
// generator when the race goes live, it rides with the player's car (its look sits ahead of
// the car) and fires volleys of clEnemy_F shots at it: every fireRate seconds the master
// animator plays a shooting clip whose event starts a burst of fireBurstTargetCount shots,
// fireBurstInterval apart. Destroyed, it ends the on-the-fly event (the finish moves in), its
// wreck falls and it goes back to the pool once the wreck is below -40. Stepped by the pool's
// Process.
#include <cstdint>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "race/actors/enemy_base.h"

namespace vr {
class Animator;
class RigidBody;
}  // namespace vr

class clIkControl;
class clGeneratorBossJeep;
class clEnemy_H_MasterAnimReceiver;

class clEnemy_H : public clEnemyBase {
  VR_TYPE(clEnemy_H, clEnemyBase)

 public:
  static constexpr int32_t STATE_SLEEPING = 1;
  static constexpr int32_t STATE_FOLLOW_PLAYER = 2;
  static constexpr int32_t STATE_GO_AWAY = 3;
  static constexpr int32_t STATE_DIE = 332;
  static constexpr int32_t STATE_DEAD = 100;

  static constexpr const char* cANIM_PARAM_SHOOT_HIGH = "paramShootHigh";
  static constexpr const char* cANIM_PARAM_SHOOT_LOW = "paramShootLow";
  static constexpr const char* cANIM_PARAM_DIE = "paramDie";

  static constexpr float cDEFAULT_HP = 20;
  static constexpr float cHIGH_SHOT_PLAYER_Y = 3.0f;  // a player this high draws high shots
  static constexpr float cHIGH_SHOT_AIM_Y = 2.0f;     // aim height of a high shot
  static constexpr float cLOW_SHOT_AIM_Y = -2.0f;     // and of a low one
  static constexpr int32_t cSHOT_SPEED = 20;
  static constexpr float cWRECK_GONE_Y = -40.0f;      // the wreck is gone below this height
  static constexpr float cFIRST_VOLLEY_DELAY = -1.0f; // fireElapsedTime at the start

  int32_t cMETA_SHOT_HIGH = 0;             // shot kinds
  int32_t cMETA_SHOT_LOW = 1;
  bool hasAttacked = false;                // reserved
  vr::Ref<vr::RigidBody> rb;               // (scene) the jeep's body
  vr::Ref<vr::Animator> masterAnimator;    // (scene) the jeep's clips: shooting, dying
  vr::Ref<vr::Animator> stickmanAnimator;  // (scene) the gunner's
  vr::Ref<clEnemy_H_MasterAnimReceiver> masterAnimationReceiver;  // (scene) on the master animator's node
  vr::Vec3 desiredMoveVector;
  vr::Vec3 lastPos;
  float hp = cDEFAULT_HP;
  float defaultHP = cDEFAULT_HP;
  vr::NodeRef shootPivot;                  // (scene) where the shots leave
  float fireElapsedTime = 0;               // since the last volley
  vr::Vec3 shootingVector;                 // aim of the last shot
  vr::NodeRef weaponHandleLeft;            // (scene) the gunner's hand targets
  vr::NodeRef weaponHandleRight;
  vr::Ref<clIkControl> ikControl;          // (scene)
  vr::NodeRef pickupMain;                  // (scene) its height tells when the wreck is gone
  float activeElapsedTime = 0;             // since the start
  float fireRate = 2.5f;                   // (scene) seconds between volleys
  bool fireBurstActive = false;
  int32_t fireBurstTargetCount = 3;        // (scene) shots of one volley
  int32_t fireBurstCount = 0;              // shots left in the volley
  float fireBurstInterval = 0.18f;         // (scene) seconds between the shots of a volley
  float fireBurstElapsedTime = 0;
  vr::Ref<clGeneratorBossJeep> generator;  // the generator that started it
  int32_t metaShotType = 0;                // kind of the current volley

  static void declare(vr::TypeBuilder<clEnemy_H>& t);

  void Init() override;
  // Rides with the player from pos; dir and the parameters are not used. A screen flash.
  void StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t paramA, int32_t paramB) override;
  // Timers, then the state: riding and shooting while the race is live, the wreck's fall.
  void Process() override;
  // Back under the pool's node, the body at its parking spot.
  void KillFX() override;
  // The jeep's animations freeze with the race's pause.
  void PauseAnimations() override;
  void UnPauseAnimations() override;
  void NotifyPlayerContact() override { isDoneWithPlayer = true; }
  // Only while sleeping or riding: the HP fall; at 0 the on-the-fly event ends and the jeep
  // dies. Answers the damage taken (at most the HP it had).
  float NotifyTakeDamage(float damageVal) override;
  float GetMaxHP() override { return defaultHP; }
  float GetCurrentHP() override { return hp; }
  float GetDamagePower() override { return defaultHP; }

  // Animation events of the shooting clips (through the relay, or straight to the jeep):
  // a volley of high or low shots starts.
  void GotAnimEvent_FireHigh();
  void GotAnimEvent_FireLow();
  // One shot from shootPivot at the player; nothing when the pool has none free.
  void FireShot();

 protected:
  // Base start; the body still and asleep; the relay told who it works for.
  void onStart() override;

 private:
  void mStartBurst(int32_t aShotType);
  void mPlace(vr::Vec3 aPos);
  void mTrigger(const char* aTrigger);
  void mSetAnimationSpeed(float aSpeed);
};

// On the node of the jeep's master animator: forwards the clips' shooting events to the jeep
// and fires the wreck's explosions one pivot after the other.
class clEnemy_H_MasterAnimReceiver : public vr::Behaviour {
  VR_TYPE(clEnemy_H_MasterAnimReceiver, vr::Behaviour)

 public:
  static constexpr const char* cEXPLOSION_PARTICLE = "EN_G_ExplosiveSmoke";

  vr::Ref<clEnemy_H> enemyH;                       // set by the jeep before its first frame
  int32_t currentParticleIndex = 0;
  std::vector<vr::NodeRef> explosionParticlesPivots;  // (scene)

  static void declare(vr::TypeBuilder<clEnemy_H_MasterAnimReceiver>& t);

  void ANIM_EV_FIRE_HIGH();
  void ANIM_EV_FIRE_LOW();
  void ANIM_EV_RESET_PARTICLES_COUNTER() { currentParticleIndex = 0; }
  // The next pivot's explosion under this node; past the last pivot the count starts again.
  void ANIM_EV_FIRE_NEXT_EXPLOSION_PARTICLE();
};
