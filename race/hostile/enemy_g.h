#pragma once
// Destructible obstacles (actor type cENEMY_G): crate, barrel, steel plate, land mine, air
// mine, saw blade, electric fence and splitter, one look per kind under skinRoot. Each kind
// has its HP, mass, contact damage and material from the class-wide table; crates, barrels
// and land mines fall under gravity. Hits sound by kind, the barrel and the saw show a damaged
// mesh after the first hit, and at 0 HP each kind dies with its own effects. An obstacle left
// more than 50 behind the player's car goes back to the pool. Stepped by the pool's Process.
#include <array>
#include <cstdint>
#include <utility>

#include "platform/scene/handle.h"
#include "race/actors/enemy_base.h"

namespace vr {
class Animator;
class RigidBody;
}  // namespace vr

class clEnemy_G : public clEnemyBase {
  VR_TYPE(clEnemy_G, clEnemyBase)

 public:
  static constexpr int32_t STATE_SLEEPING = 1;
  static constexpr int32_t STATE_DIE = 332;
  static constexpr int32_t STATE_DEAD = 100;
  static constexpr float cLEFT_BEHIND = 50;      // killed this far behind the player's car
  static constexpr float cSPAWN_X_SPREAD = 3;    // x offset drawn in [-3, 3] for most kinds
  static constexpr int32_t cRICOCHET_ODDS = 30;  // one hit in thirty ricochets
  static constexpr int32_t cRICOCHET_DRAW = 25;

  enum class eType : int32_t {
    CRATE = 0,
    BARREL = 1,
    PLATE = 2,
    LAND_MINE = 3,
    AIR_MINE = 4,
    SAW_BLADE = 5,
    FENCE = 6,
    SPLITTER = 7,
  };
  static constexpr int32_t cTYPE_COUNT = 8;

  // The class-wide tables, indexed by eType.
  static constexpr std::array<float, cTYPE_COUNT> cTYPE_HP{4, 8, 99999, 1, 12, 9, 3, 99999};
  static constexpr std::array<float, cTYPE_COUNT> cRB_MASS{10, 80, 99999, 5, 9999, 9999, 9999, 99999};
  static constexpr std::array<float, cTYPE_COUNT> cDAMAGE{3, 5, 99999, 99999, 99999, 500, 19, 99999};
  static constexpr std::array<eMetaImpactMaterial, cTYPE_COUNT> cMETA_MATERIAL{
      eMetaImpactMaterial::WOOD,  eMetaImpactMaterial::METAL, eMetaImpactMaterial::METAL,
      eMetaImpactMaterial::METAL, eMetaImpactMaterial::METAL, eMetaImpactMaterial::METAL,
      eMetaImpactMaterial::ELECTRIC, eMetaImpactMaterial::METAL};
  static constexpr std::array<bool, cTYPE_COUNT> cFALLS{true, true, false, true, false, false, false, false};

  bool hasAttacked = false;
  vr::Ref<vr::RigidBody> rb;                 // (scene)
  vr::NodeRef meshActive;                    // (scene) where the effects go off
  vr::NodeRef skinRoot;                      // (scene) one child look per kind, in eType order
  vr::Ref<vr::Animator> animator;            // (scene)
  float hp = 0;
  float defaultHP = 0;
  eType theType = eType::CRATE;
  vr::NodeRef mrBarrelIntact;                // (scene) the barrel's two meshes
  vr::NodeRef mrBarrelDamaged;
  bool barrelSwitchedToDamaged = false;
  vr::NodeRef mrSawIntact;                   // (scene) the saw's two meshes
  vr::NodeRef mrSawDamaged;
  bool sawSwitchedToDamaged = false;

  static void declare(vr::TypeBuilder<clEnemy_G>& t);

  void Init() override;
  // An obstacle of `kind` (-1: drawn at random; outside the table: logged, a crate) at pos
  // (most kinds with an x offset); dir and paramB are not used.
  void StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t kind, int32_t paramB) override;
  // While the race is live, an obstacle far behind the car goes.
  void Process() override;
  // Back to the pool, still, gravity off.
  void KillFX() override;
  void PauseAnimations() override {}
  void UnPauseAnimations() override {}
  // Only while standing: HP down, the hit's sound or mesh change, death at 0. Answers the
  // damage taken (at most the HP it had).
  float NotifyTakeDamage(float damageVal) override;
  float GetMaxHP() override { return defaultHP; }
  float GetCurrentHP() override { return hp; }
  float GetDamagePower() override { return cDAMAGE[static_cast<size_t>(theType)]; }

 private:
  // The kind's death effects and sound, then Kill.
  void mDie();
  vr::Vec3 mEffectPosition() const;
};

namespace vr {
template <>
struct EnumNames<clEnemy_G::eType> {
  static constexpr std::pair<const char*, int> names[] = {{"CRATE", 0},     {"BARREL", 1},   {"PLATE", 2},
                                                          {"LAND_MINE", 3}, {"AIR_MINE", 4}, {"SAW_BLADE", 5},
                                                          {"FENCE", 6},     {"SPLITTER", 7}};
};
}  // namespace vr
