#pragma once
// The gun a car or an armed figure can carry: fires pooled projectiles (actor type cENEMY_B)
// through the race's dispenser. Each kind decides when and where in its own per-frame step;
// nothing in the race flow starts one (StartFire / StopFire are called by whoever carries it).
// A pool without a free projectile skips that shot.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clEnemyBase;
class clEnemyDispenser;
class clEnemyFactory;
class clEnemy_A;
class clJumper;

class clWeaponBase : public vr::Behaviour {
  VR_TYPE(clWeaponBase, vr::Behaviour)

 public:
  enum class eOwnerType : int32_t { PLAYER = 0, BOT = 1 };

  static constexpr const char* cLOG_FIRE_RATE = "Fire rate Updated to: ";
  static constexpr const char* cLOG_DAMAGE = "Shot damage multiplier Updated to: ";
  // Second start parameter of a plain or auto-aimed shot, and of a directional one.
  static constexpr int32_t cSHOT_PARAM = 60;
  static constexpr int32_t cDIRECTIONAL_SHOT_PARAM = 250;

  bool isFiring = false;
  vr::Vec3 lastFireDirection;
  bool isShootingNow = false;
  vr::NodeRef leftHandHandle;   // (scene) hand targets for an armed figure
  vr::NodeRef rightHandHandle;  // (scene)
  vr::NodeRef weaponMesh;       // (scene)
  eOwnerType ownerType = eOwnerType::PLAYER;  // (scene)
  vr::Ref<clJumper> ownerPlayer;
  vr::Ref<clEnemy_A> ownerBot;
  vr::Ref<clEnemyDispenser> enemyDispenser;  // taken from the race engine before the first frame
  vr::Ref<clEnemyFactory> enemyFactory;      // taken from the race engine before the first frame
  // What the shots of this gun deal, times their own damage (FIRE POWER; 1 leaves them as they are).
  float damageMultiplier = 1;

  static void declare(vr::TypeBuilder<clWeaponBase>& t);

  // ---- overridable operations, in slot order ----
  virtual void StartFire() { isFiring = true; }
  virtual void StopFire() { isFiring = false; }
  // New fire rate from the idle manager's strength for the current level (0 without one).
  virtual void UpdateFireRateToIdleManager() = 0;
  // damageMultiplier from the idle manager's FIRE POWER (1 without one), logged.
  void UpdateDamageToIdleManager();

  // Stores the player's car for PLAYER, the bot otherwise.
  void RegisterOwner(eOwnerType aOwnerType, clJumper* aPlayer, clEnemy_A* aBot);

  // a + (b - a) * s with s clamped to [0, 1].
  static float mLerpClamped(float a, float b, float s);
  // The rate as the log shows it: up to 7 significant digits, no trailing zeros.
  static std::string mRateText(float aRate);

 protected:
  // The pre-first-frame step: the dispenser and the pool from the race engine, when not wired.
  void onStart() override;
  // Hands out one projectile and starts it at aPos along aDir, dealing damageMultiplier times
  // its own damage; null (nothing fired) when the pool has none free or there is no pool.
  clEnemyBase* mFireProjectile(vr::Vec3 aPos, vr::Vec3 aDir, int32_t aParam1, int32_t aParam2);
  // The dispenser and the pool, taken now if the pre-first-frame step has not run yet.
  void mTakeEngineRefs();
};

namespace vr {
template <>
struct EnumNames<clWeaponBase::eOwnerType> {
  static constexpr std::pair<const char*, int> names[] = {{"PLAYER", 0}, {"BOT", 1}};
};
}  // namespace vr
