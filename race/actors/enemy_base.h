#pragma once
// The pooled actor: everything that shows up on the track and can be handed out, collected
// or removed during a race (coins, bots, hostile actors). The pool (clEnemyFactory) creates
// every instance once per race and parks it in limbo; the dispenser hands it out (Init, then
// the caller's StartEnemy) and Kill returns it. Main thread only.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clEnemyBase;
class clEnemyDispenser;
class clEnemyFactory;
class clMaestro;
class clJumper;
class clVideoActor;
class clSpawnRegion;
class clEngine;

// What an actor asks of its health bar; the hostile actors' energy bar implements it on the
// root behaviour of "Game/EnergyBar".
class clEnemyHealthBarLink {
 public:
  virtual ~clEnemyHealthBarLink() = default;
  // Binds the bar to the actor it shows; once, before the actor's first frame.
  virtual void mAssignEnemy(clEnemyBase* aEnemy) = 0;
  // Back to a full bar; at every hand-out of its actor.
  virtual void mResetBar() = 0;
};

class clEnemyBase : public vr::Behaviour {
  VR_TYPE(clEnemyBase, vr::Behaviour)

 public:
  enum class eMetaImpactMaterial : int32_t { SOFT_BODY = 0, WOOD = 1, METAL = 2, ELECTRIC = 3 };

  static constexpr int32_t STATE_LIMBO = -333;             // parked in the pool, not stepped
  static constexpr int32_t cBULLET_META_PLAYER_INDEX = -1;
  static constexpr const char* cENERGY_BAR_TEMPLATE = "Game/EnergyBar";

  int32_t id = 0;                 // pool slot, fixed at creation
  int32_t GUID = 0;               // new at every hand-out, from the pool's counter
  int32_t spawnRegionGUID = -1;   // owning spawn region's GUID, -1 for none
  bool isDoneWithPlayer = false;  // has had its contact with the player
  bool isAvailable = true;        // free in the pool; false from Init until Kill
  int32_t currentState = STATE_LIMBO;
  int32_t factoryType = 0;        // actor type (clEnemyFactory::eEnemyTypes), set by the pool
  vr::Vec3 defaultFactoryPosition;  // parking spot, local to the pool's node
  int32_t parentPlatformID = 0;   // track piece the actor belongs to
  bool useHealthBar = false;      // (scene)
  vr::NodeRef healthBarPivot;     // (scene) where the health bar goes
  vr::Ref<vr::Component> healthBar;  // the bar's behaviour (a clEnemyHealthBarLink)
  int32_t bulletMetaBotIndex = 0;
  vr::Ref<clVideoActor> associatedVideoActor;  // stage actor it was placed on, or none
  int32_t enemyDifficultyLevel = 0;
  vr::NodeRef pParticles;         // (scene) folder for particles fired in local space
  vr::Ref<clEnemyDispenser> enemyDispenser;  // taken from the race engine before the first frame
  vr::Ref<clEnemyFactory> enemyFactory;
  vr::Ref<clMaestro> maestro;
  vr::Ref<clJumper> jumper;
  vr::Ref<clSpawnRegion> spawnRegion;  // owning spawn region, or none
  eMetaImpactMaterial metaMaterial = eMetaImpactMaterial::SOFT_BODY;

  static void declare(vr::TypeBuilder<clEnemyBase>& t);

  // ---- overridable operations ----
  // Race end (the pool's Finish): stops observing the pause messages; spawnRegion = none.
  virtual void Finish();
  // Hand-out by the dispenser: a new GUID from the pool; resets the health bar. Each type
  // then sets its first state and clears isAvailable.
  virtual void Init();
  // Called by the pool every frame while not in limbo.
  virtual void Process() {}
  // Called by the dispenser on every actor in use when the race ends.
  virtual void GoUnder() {}
  // Places and starts the actor, right after Init.
  virtual void StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t param1, int32_t param2) = 0;
  // Visual removal and return to the pool's node (part of Kill).
  virtual void KillFX() = 0;
  virtual void PauseAnimations() = 0;
  virtual void UnPauseAnimations() = 0;
  virtual void Clear() {}
  virtual void Lock() {}
  virtual void NotifyPlayerContact() {}
  // Damage taken; answers the damage the actor actually took.
  virtual float NotifyTakeDamage(float damageVal) = 0;
  virtual float GetMaxHP() = 0;
  virtual float GetCurrentHP() = 0;
  virtual float GetDamagePower() = 0;
  // Message handler; no actor of this game reacts to it.
  virtual void NTF_ENEMY_HIT() {}

  // ---- actor operations ----
  // Tells the dispenser, the race director and the owning region, removes the actor (KillFX)
  // and parks it in limbo, free again.
  void Kill();
  bool IsAvailable() const { return isAvailable; }
  bool IsDoneWithThePlayer() const { return isDoneWithPlayer; }
  // Fires "Particles/PAR_" + aParticle: local mode under pParticles at a local position,
  // else under the race engine's node at a world position. Empty name or missing template:
  // nothing.
  void mFireParticle(const std::string& aParticle, vr::Vec3 aPosition, bool aLocal);
  void mFireParticle(const std::string& aParticle, vr::Vec3 aPosition, vr::Quat rotation, bool aLocal);

  // Takes the dispenser, pool, race director and car from the race engine when not yet held
  // (the pre-first-frame step does it; hand-outs in the same frame as creation need it too).
  void mTakeEngineRefs();

  // Message handlers of the global animation pause.
  void NTF_GLB_PAUSE_ANIMATIONS() { PauseAnimations(); }
  void NTF_GLB_UNPAUSE_ANIMATIONS() { UnPauseAnimations(); }

 protected:
  // The base's pre-first-frame step: engine references, pause observers, health bar.
  // (A destroyed actor needs no unregistering: the message bus drops dead observers.)
  void onStart() override;
  // The race engine's node, or null without an engine.
  static vr::SceneNode* mEngineNode();

 private:
  void mFire(const std::string& aParticle, vr::Vec3 aPosition, const vr::Quat* aRotation, bool aLocal);
};

namespace vr {
template <>
struct EnumNames<clEnemyBase::eMetaImpactMaterial> {
  static constexpr std::pair<const char*, int> names[] = {
      {"SOFT_BODY", 0}, {"WOOD", 1}, {"METAL", 2}, {"ELECTRIC", 3}};
};
}  // namespace vr
