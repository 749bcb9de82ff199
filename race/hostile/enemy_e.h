#pragma once
// The gunman (actor type cENEMY_E): stands where he is placed and, once the race is live,
// fires clEnemy_F shots at the player's car while it is 10 to 30 away, walks after it when it
// is farther (up to 50; he gives up beyond 35), and after his first shot and 5 seconds walks
// off and is gone 8 seconds after his start. Stepped by the pool's Process.
#include <cstdint>

#include "platform/math/vec.h"
#include "platform/scene/handle.h"
#include "race/actors/enemy_base.h"

namespace vr {
class Animator;
class RigidBody;
}  // namespace vr

class clIkControl;

class clEnemy_E : public clEnemyBase {
  VR_TYPE(clEnemy_E, clEnemyBase)

 public:
  static constexpr int32_t STATE_SLEEPING = 1;
  static constexpr int32_t STATE_FOLLOW_PLAYER = 2;
  static constexpr int32_t STATE_GO_AWAY = 3;
  static constexpr int32_t STATE_DIE = 332;
  static constexpr int32_t STATE_DEAD = 100;

  static constexpr float cFOLLOW_SPEED = 15.0f;
  static constexpr float cPLAYER_TRACKING_DIST = 50.0f;
  static constexpr float cPLAYER_LOSE_TRACKING_DIST = 35.0f;
  static constexpr float cPLAYER_MAX_PROXIMITY = 10.0f;
  static constexpr float cPLAYER_PROXIMITY_RANGE = 30.0f;
  static constexpr vr::Vec3 cAIM_OFFSET{0, -2, 3.5f};   // aimed at the player's position + this
  static constexpr vr::Vec3 cGO_AWAY_MOVE{0, 0, -2};
  static constexpr float cGO_AWAY_AFTER = 5;            // seconds of activity after the first shot
  static constexpr float cGONE_AFTER = 8;               // seconds of activity in all
  static constexpr int32_t cSHOT_SPEED = 30;
  static constexpr int32_t cCOIN_ODDS = 5;              // one death in five drops a coin
  static constexpr int32_t cCOIN_DRAW = 3;
  static constexpr float cDEFAULT_HP = 2;               // class-wide defaults at the race's start
  static constexpr float cDEFAULT_FIRE_RATE = 2;

  bool hasAttacked = false;
  vr::Ref<vr::RigidBody> rb;            // (scene)
  vr::NodeRef meshActive;               // (scene) the figure
  vr::Ref<vr::Animator> animator;       // (scene)
  vr::Vec3 desiredMoveVector;
  vr::Vec3 lastPos;
  float hp = 0;
  vr::NodeRef firePivot;                // (scene) the muzzle
  float fireElapsedTime = 0;
  vr::Vec3 shootingVector;
  vr::NodeRef weaponHandle;             // (scene) the left hand's target
  vr::Ref<clIkControl> ikControl;       // (scene)
  float activeElapsedTime = 0;
  bool hasFiredOnce = false;

  static inline float defaultHP = cDEFAULT_HP;
  static inline float fireRate = cDEFAULT_FIRE_RATE;

  static void declare(vr::TypeBuilder<clEnemy_E>& t);

  // Class-wide defaults back; the race engine's start.
  static void StaticInit() {
    defaultHP = cDEFAULT_HP;
    fireRate = cDEFAULT_FIRE_RATE;
  }

  void Init() override;
  // Stands at pos, ready to fire at once; dir and the parameters are not used.
  void StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t paramA, int32_t paramB) override;
  // Timers, the distance rules and the drive.
  void Process() override;
  // Back under the pool's node, still.
  void KillFX() override;
  void PauseAnimations() override;
  void UnPauseAnimations() override;
  // Only while standing or following: HP down; at 0 the smoke, maybe a coin, and he goes.
  float NotifyTakeDamage(float damageVal) override;
  float GetMaxHP() override { return defaultHP; }
  float GetCurrentHP() override { return hp; }
  float GetDamagePower() override { return defaultHP; }

 protected:
  // Base start, the body still and asleep, the figure's local pose recorded.
  void onStart() override;

 private:
  // A shot along shootingVector when the fire timer allows.
  void mFire();
  // Stands still at height 0, keeping only the heading, and sleeps.
  void mStopFollowing();
  void mDrive();
  vr::Vec3 mPosition() const;
  vr::Vec3 pMeshLocalPos;
  vr::Vec3 pMeshLocalScale{1, 1, 1};
};
