#pragma once
// The shot (actor type cENEMY_F) that the boss jeep and the gunman fire: a glowing bolt with a
// trail that flies straight at its start velocity for at most 2 seconds. A solid touch of a
// "PlayerWalls" volume or any damage removes it; reaching the player's car hits the car. Stepped by the pool's Process; its body is
// driven at exactly its velocity.
#include <cstdint>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/contact.h"
#include "platform/scene/handle.h"
#include "race/actors/enemy_base.h"

namespace vr {
class RigidBody;
class TrailRenderer;
}  // namespace vr

class clEnemy_F : public clEnemyBase {
  VR_TYPE(clEnemy_F, clEnemyBase)

 public:
  static constexpr int32_t STATE_ACTIVE = 1;
  static constexpr int32_t STATE_DIE = 332;
  static constexpr int32_t STATE_DEAD = 100;
  static constexpr float cLIFE_TIME = 2.0f;          // seconds before an unspent shot goes
  static constexpr float cTRAIL_TIME_OFF = 0.001f;   // trail length while it is held back
  static constexpr float cTRAIL_TIME_ON = 0.15f;     // trail length once the shot has left
  static constexpr int32_t cTRAIL_ENABLE_FRAMES = 2; // frames before the trail shows
  static constexpr float cDAMAGE_POWER = 5;
  // The player's car's body around its position, as a shot meets it: half width, half
  // length, height.
  static constexpr float cCAR_HALF_WIDTH = 0.9f, cCAR_HALF_LENGTH = 2.0f, cCAR_HEIGHT = 1.6f;
  // Whether a shot at `aShot` is inside the car standing at `aCar`.
  static bool mInsideCar(vr::Vec3 aShot, vr::Vec3 aCar);
  static constexpr float cDEFAULT_HP = 2.5f;         // class-wide default at the race's start

  bool hasAttacked = false;
  vr::Ref<vr::RigidBody> rb;              // (scene) the shot's body
  std::vector<vr::NodeRef> skinArray;     // (scene) alternative looks, one shown at a time
  int32_t currentSkin = 0;
  vr::NodeRef meshActive;                 // (scene) holder of the looks
  vr::Vec3 desiredMoveVector;             // velocity, units per second
  float hp = 0;
  vr::Ref<vr::TrailRenderer> trail;       // (scene)
  int32_t layerWallsIndex = -1;
  float elapsedTime = 0;
  int32_t trailEnabledCounter = cTRAIL_ENABLE_FRAMES;

  static inline float defaultHP = cDEFAULT_HP;

  static void declare(vr::TypeBuilder<clEnemy_F>& t);

  // Class-wide defaults back; the race engine's start.
  static void StaticInit() { defaultHP = cDEFAULT_HP; }

  void Init() override;
  // Flies from pos along dir at `speed` in look `skin` (-1: the first). Without any look it
  // logs, and goes back to the pool at once.
  void StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t skin, int32_t speed) override;
  // The trail switches on in the second frame; the shot goes after its life time.
  void Process() override;
  // Trail off, "EnemyBulletHit" where it was, back under the pool's node, still.
  void KillFX() override;
  // Paused, the body stands still; the next frame's drive gives it its velocity back.
  void PauseAnimations() override;
  void UnPauseAnimations() override {}
  // Any damage removes the shot; answers 0.
  float NotifyTakeDamage(float damageVal) override;
  float GetMaxHP() override { return defaultHP; }
  float GetCurrentHP() override { return hp; }
  float GetDamagePower() override { return cDAMAGE_POWER; }

 protected:
  // Base start, the walls layer, the body still and asleep, the trail off.
  void onStart() override;
  // A solid touch of a "PlayerWalls" volume removes the shot.
  void onCollisionEnter(const vr::Contact& c) override;

  // Seconds a shot of this kind lives.
  virtual float mLifeTime() const { return cLIFE_TIME; }
  // The per-frame rules of a live shot after the trail and the drive; true when it was killed.
  // This kind flies through the car's layer: one that reaches the player's car (its body box)
  // hits it for GetDamagePower() and goes.
  virtual bool mStepAlive();
  // Puts the shot on its way in look `aSkin` (already checked) with `aHp`: place, velocity,
  // timers, state and trail. Precondition: the shot has at least one look.
  void mLaunch(vr::Vec3 aPos, vr::Vec3 aDir, int32_t aSkin, float aSpeed, float aHp);
  // Shows look `aSkin` only.
  void mShowSkin(int32_t aSkin);
  // Zero velocity, then the wanted one as a velocity change: exactly desiredMoveVector.
  void mDrive();
  // The trail on (time `aTime`) or off.
  void mSetTrail(bool aOn, float aTime);
  // The body's world position (the node's when it has none).
  vr::Vec3 mPosition() const;
  // Gives the slot back at once when StartEnemy cannot go on (the dispenser's count stays right).
  void mAbortStart();

 private:
  bool pLaunched = false;  // on its way since the last StartEnemy
};
