/*
 * Common behaviour of every pooled actor: it joins the race, is handed out and goes back to the
 * pool. onStart fetches the engine's objects, subscribes to the pause messages and builds the
 * health bar; Init then stamps each hand-out with a fresh GUID. Kill runs the other way, reporting
 * by pool slot before the actor is parked in limbo and marked free. Finish undoes the
 * subscriptions at race end. The particle helpers share one routine that picks local or world
 * placement.
 */
#include "race/actors/enemy_base.h"

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/spawn_region.h"
#include "race/actors/race_links.h"
#include "race/car/jumper.h"
#include "race/stage/video_actor.h"
#include "core/game_defs.h"
#include "core/notification_center.h"
#include "core/notification_names.h"

void clEnemyBase::declare(vr::TypeBuilder<clEnemyBase>& t) {
  t.field<&clEnemyBase::spawnRegionGUID>("spawnRegionGUID")
      .field<&clEnemyBase::parentPlatformID>("parentPlatformID")
      .field<&clEnemyBase::useHealthBar>("useHealthBar")
      .field<&clEnemyBase::healthBarPivot>("healthBarPivot")
      .field<&clEnemyBase::bulletMetaBotIndex>("bulletMetaBotIndex")
      .field<&clEnemyBase::enemyDifficultyLevel>("enemyDifficultyLevel")
      .field<&clEnemyBase::pParticles>("pParticles")
      .field<&clEnemyBase::metaMaterial>("metaMaterial");
  t.handler<&clEnemyBase::NTF_GLB_PAUSE_ANIMATIONS>(clNotificationNames::NTF_GLB_PAUSE_ANIMATIONS)
      .handler<&clEnemyBase::NTF_GLB_UNPAUSE_ANIMATIONS>(clNotificationNames::NTF_GLB_UNPAUSE_ANIMATIONS)
      .handler<&clEnemyBase::NTF_ENEMY_HIT>("NTF_ENEMY_HIT");
}

vr::SceneNode* clEnemyBase::mEngineNode() { return actor_links::engineNode(); }

// Fills only the references still empty, so repeated calls are cheap and a reference set earlier
// is kept. onStart, Init and Kill all call it because a hand-out or removal can come before the
// first frame.
void clEnemyBase::mTakeEngineRefs() {
  if (!enemyDispenser) enemyDispenser = actor_links::engineDispenser();
  if (!enemyFactory) enemyFactory = actor_links::engineFactory();
  if (!maestro.getBase()) maestro = actor_links::engineMaestro();
  if (!jumper) jumper = actor_links::engineJumper();
}

void clEnemyBase::onStart() {
  mTakeEngineRefs();
  clNotificationCenter::AddObserver(this, clNotificationNames::NTF_GLB_PAUSE_ANIMATIONS);
  clNotificationCenter::AddObserver(this, clNotificationNames::NTF_GLB_UNPAUSE_ANIMATIONS);
  if (!useHealthBar) return;
  vr::SceneNode* pivot = healthBarPivot.get();
  if (!pivot) {
    vr::logLine("ERROR: Configured to use Helth bar, but no pivot defined: " + node().name());
    return;
  }
  // The bar becomes a child of the pivot but is placed with the pivot's world position and
  // rotation, so it starts exactly on it.
  vr::SceneNode* bar = vr::instantiate(vr::NodeTemplate(cENERGY_BAR_TEMPLATE), pivot, pivot->position(),
                                       pivot->rotation());
  if (!bar) {
    vr::logLine("ERROR: can't instantiate Health bar: " + node().name());
    return;
  }
  clEnemyHealthBarLink* link = nullptr;
  // Stops at the first component that implements the link. healthBar keeps that same component as
  // a plain Component, which is why Init has to cast it back.
  for (size_t i = 0; i < bar->componentCount() && !link; ++i) {
    vr::Component* c = bar->component(i);
    if ((link = dynamic_cast<clEnemyHealthBarLink*>(c))) healthBar = c;
  }
  if (!link) {
    vr::logLine("ERROR: Health bar, has no script attached: " + node().name());
    return;
  }
  link->mAssignEnemy(this);
}

void clEnemyBase::Finish() {
  clNotificationCenter::RemoveObserver(this, clNotificationNames::NTF_GLB_PAUSE_ANIMATIONS);
  clNotificationCenter::RemoveObserver(this, clNotificationNames::NTF_GLB_UNPAUSE_ANIMATIONS);
  spawnRegion = {};
}

void clEnemyBase::Init() {
  mTakeEngineRefs();
  if (clEnemyFactory* f = enemyFactory.get()) GUID = f->GetNewGUID();
  // Before onStart has built the bar the reference is empty, the cast gives null and the reset is
  // skipped.
  if (useHealthBar)
    if (auto* link = dynamic_cast<clEnemyHealthBarLink*>(healthBar.get())) link->mResetBar();
}

// The order matters: the listeners are told while the actor is still in place and still marked in
// use, so a free-slot search made from inside those calls cannot return this slot. Limbo then
// stops the pool from stepping it, and isAvailable comes last.
void clEnemyBase::Kill() {
  mTakeEngineRefs();
  if (clEnemyDispenser* d = enemyDispenser.get()) d->NotifyEnemyHasBeenKilled(id);
  actor_links::enemyKilled(maestro, id);
  if (clSpawnRegion* r = spawnRegion.get()) r->NotifyEnemyKilled(id);
  KillFX();
  currentState = STATE_LIMBO;
  isDoneWithPlayer = false;
  isAvailable = true;
}

void clEnemyBase::mFireParticle(const std::string& aParticle, vr::Vec3 aPosition, bool aLocal) {
  mFire(aParticle, aPosition, nullptr, aLocal);
}

void clEnemyBase::mFireParticle(const std::string& aParticle, vr::Vec3 aPosition, vr::Quat rotation, bool aLocal) {
  mFire(aParticle, aPosition, &rotation, aLocal);
}

void clEnemyBase::mFire(const std::string& aParticle, vr::Vec3 aPosition, const vr::Quat* aRotation, bool aLocal) {
  if (aParticle.empty()) return;
  const std::string path = clGameDefs::mParticlePath(aParticle);
  if (!vr::TemplateStore::global().exists(path)) return;
  vr::NodeTemplate tpl(path);
  if (aLocal) {
    vr::SceneNode* folder = pParticles.get();
    vr::SceneNode* p = vr::instantiate(tpl, folder);
    if (!p) return;
    p->setName(aParticle);
    // Without a folder the particle stays where it was created, named but not positioned.
    if (!folder) {
      vr::logLine("Wanted local particles but no particles folder available. cretate one for object:" + node().name());
      return;
    }
    p->setLocalPosition(aPosition);
    if (aRotation) p->setLocalRotation(*aRotation);
    return;
  }
  vr::SceneNode* p = vr::instantiate(tpl, mEngineNode(), aPosition, aRotation ? *aRotation : vr::Quat::identity());
  if (p) p->setName(aParticle);
}
