/*
 * Places one pooled obstacle that can be any of several kinds, from crate to splitter. StartEnemy
 * turns the kind into an index that picks look, HP, material, mass and gravity, so the same node
 * can serve as a different kind each time. The obstacle then waits in STATE_SLEEPING until
 * NotifyTakeDamage brings its HP to 0 and mDie plays the kind's ending, or until Process finds it
 * left behind the player. Both ways set STATE_DEAD before Kill, and KillFX parks the body for the
 * next start.
 */
#include "race/hostile/enemy_g.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/effects/game_fx.h"
#include "core/game_defs.h"

void clEnemy_G::declare(vr::TypeBuilder<clEnemy_G>& t) {
  t.field<&clEnemy_G::rb>("rb")
      .field<&clEnemy_G::meshActive>("meshActive")
      .field<&clEnemy_G::skinRoot>("skinRoot")
      .field<&clEnemy_G::animator>("animator")
      .field<&clEnemy_G::mrBarrelIntact>("mrBarrelIntact")
      .field<&clEnemy_G::mrBarrelDamaged>("mrBarrelDamaged")
      .field<&clEnemy_G::mrSawIntact>("mrSawIntact")
      .field<&clEnemy_G::mrSawDamaged>("mrSawDamaged");
}

void clEnemy_G::Init() {
  clEnemyBase::Init();
  currentState = STATE_SLEEPING;
  isAvailable = false;
  hasAttacked = false;
}

void clEnemy_G::StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t kind, int32_t paramB) {
  (void)dir;
  (void)paramB;
  if (kind == -1) kind = vr::Random::rangeInt(0, cTYPE_COUNT);
  // kind indexes the tables below, so it must be in range first; -1 has already become a random
  // kind.
  if (kind < 0 || kind >= cTYPE_COUNT) {
    vr::logLine("ERROR: trying to spawn an invalid EnemyG type. reverting to crate");
    kind = static_cast<int32_t>(eType::CRATE);
  }
  theType = static_cast<eType>(kind);
  const size_t k = static_cast<size_t>(kind);
  metaMaterial = cMETA_MATERIAL[k];
  defaultHP = cTYPE_HP[k];
  hp = defaultHP;

  // The children of skinRoot must stand in the order of eType: only the child at the kind's index
  // is shown.
  if (vr::SceneNode* looks = skinRoot.get())
    for (size_t i = 0; i < looks->childCount(); ++i) looks->child(i)->setActive(i == k);
  // An earlier use may have left the damaged parts showing, so both pairs go back to intact
  // whatever the kind.
  if (vr::SceneNode* n = mrBarrelIntact.get()) n->setActive(true);
  if (vr::SceneNode* n = mrBarrelDamaged.get()) n->setActive(false);
  if (vr::SceneNode* n = mrSawIntact.get()) n->setActive(true);
  if (vr::SceneNode* n = mrSawDamaged.get()) n->setActive(false);
  barrelSwitchedToDamaged = false;
  sawSwitchedToDamaged = false;

  vr::Vec3 at = pos;
  // Plates and splitters stand exactly at pos; the other kinds are shifted sideways at random.
  if (theType != eType::PLATE && theType != eType::SPLITTER) at.x += vr::Random::rangeFloat(-cSPAWN_X_SPREAD, cSPAWN_X_SPREAD);
  if (vr::RigidBody* b = rb.get()) {
    b->mass = cRB_MASS[k];
    b->isKinematic = false;
    b->useGravity = cFALLS[k];
    b->setPosition(at);
    b->setRotation(vr::Quat::identity());
    b->halt();
    // KillFX left the body asleep, so a kind that falls has to be woken to start falling.
    if (cFALLS[k]) b->wakeUp();
  } else {
    node().setPosition(at);
    node().setRotation(vr::Quat::identity());
  }
  currentState = STATE_SLEEPING;
}

void clEnemy_G::Process() {
  if (currentState != STATE_SLEEPING || !clEngine::gameIsLive) return;
  // Behind means a smaller z: with the player at z = 200, the obstacle goes once its z is below
  // 200 - cLEFT_BEHIND.
  if (node().position().z < clJumper::staticPlayerPosition.z - cLEFT_BEHIND) {
    currentState = STATE_DEAD;
    Kill();
  }
}

// Answers the HP really taken: with 3 left, a hit of 5 returns 3. The first hit on a barrel or saw
// blade swaps its look and plays a sound of its own; switched then holds back the ordinary impact
// sound. If that hit also kills, mDie still adds the sound of the ending.
float clEnemy_G::NotifyTakeDamage(float damageVal) {
  if (currentState != STATE_SLEEPING) return 0;
  const float before = hp;
  hp -= damageVal;
  bool switched = false;
  if (theType == eType::BARREL && !barrelSwitchedToDamaged) {
    barrelSwitchedToDamaged = switched = true;
    if (vr::SceneNode* n = mrBarrelIntact.get()) n->setActive(false);
    if (vr::SceneNode* n = mrBarrelDamaged.get()) n->setActive(true);
    clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_METAL_BARREL_IMPACT);
  } else if (theType == eType::SAW_BLADE && !sawSwitchedToDamaged) {
    sawSwitchedToDamaged = switched = true;
    if (vr::SceneNode* n = mrSawIntact.get()) n->setActive(false);
    if (vr::SceneNode* n = mrSawDamaged.get()) n->setActive(true);
    clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_BULLET_ON_METAL_HEAVY);
  }
  if (hp <= 0) {
    mDie();
  } else if (!switched) {
    if (theType == eType::CRATE)
      clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_BULLET_ON_WOOD);
    else if (theType == eType::FENCE)
      clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_BULLET_ON_RAY);
    else if (vr::Random::rangeInt(0, cRICOCHET_ODDS) == cRICOCHET_DRAW)
      clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_RICOCHET);
    else
      clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_BULLET_ON_METAL);
  }
  return std::min(damageVal, before);
}

// Effects prefer the figure's place, which can differ from the node's.
vr::Vec3 clEnemy_G::mEffectPosition() const {
  const vr::SceneNode* m = meshActive.get();
  return m ? m->position() : node().position();
}

void clEnemy_G::mDie() {
  const vr::Vec3 at = mEffectPosition();
  int32_t sound = clGameFx::cMANAGED_SOUND_JUNK_DESTROYED;
  switch (theType) {
    case eType::CRATE:
      clGameFx::FireParticle(clGameDefs::cPARTICLE_EN_G_SMALL_EXPLOSION, at);
      clGameFx::FireParticle(clGameDefs::cPARTICLE_WOOD_SHARDS, at);
      sound = clGameFx::cMANAGED_SOUND_WOOD_DESTROYED;
      break;
    case eType::BARREL:
      clGameFx::FireParticle(clGameDefs::cPARTICLE_EN_G_GENERIC_EXPLOSION, at);
      sound = clGameFx::cMANAGED_SOUND_EXPLOSION_SMALL;
      break;
    case eType::LAND_MINE:
      clGameFx::FireParticle(clGameDefs::cPARTICLE_EN_G_LAND_MINE_EXPLODE, at);
      sound = clGameFx::cMANAGED_SOUND_EXPLOSION_SMALL;
      break;
    case eType::AIR_MINE:
      clGameFx::FireParticle(clGameDefs::cPARTICLE_EN_G_EXPLOSION_STAR_SMOKE, at);
      sound = clGameFx::cMANAGED_SOUND_EXPLOSION_BIG;
      break;
    case eType::SAW_BLADE:
      clGameFx::FireParticle(clGameDefs::cPARTICLE_BROKEN_SAW, at);
      sound = clGameFx::cMANAGED_SOUND_JUNK_DESTROYED;
      break;
    case eType::FENCE:
      clGameFx::FireParticle(clGameDefs::cPARTICLE_EN_G_SMALL_EXPLOSION, at);
      sound = clGameFx::cMANAGED_SOUND_ELECTRIC;
      break;
    // These two show no particles but are still heard: the sound set before the switch is played.
    case eType::PLATE:
    case eType::SPLITTER:
      break;
  }
  clGameFx::PlayManagedSound(sound);
  currentState = STATE_DEAD;
  Kill();
}

// Gravity goes off and the body sleeps so that a parked obstacle does not fall away from the pool.
// The body takes its place from the node, so the node has to be parked first.
void clEnemy_G::KillFX() {
  if (clEnemyFactory* f = enemyFactory.get()) node().setParent(&f->node(), true);
  node().setLocalPosition(defaultFactoryPosition);
  node().setRotation(vr::Quat::identity());
  if (vr::RigidBody* b = rb.get()) {
    b->useGravity = false;
    b->setPosition(node().position());
    b->setRotation(vr::Quat::identity());
    b->halt();
    b->sleep();
  }
}
