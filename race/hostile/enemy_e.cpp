/*
 * Runs a gunman as a small state machine over his distance to the player's car. StartEnemy places
 * him asleep; each Process advances the timers, lets the current state choose a shot, a move
 * vector or another state, and then has mDrive turn the vector into motion. Shots are clEnemy_F
 * actors from the dispenser. Death by damage and leaving by time both set STATE_DEAD before Kill.
 */
#include "race/hostile/enemy_e.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/effects/game_fx.h"
#include "race/hostile/ik_control.h"
#include "core/game_defs.h"

void clEnemy_E::declare(vr::TypeBuilder<clEnemy_E>& t) {
  t.field<&clEnemy_E::rb>("rb")
      .field<&clEnemy_E::meshActive>("meshActive")
      .field<&clEnemy_E::animator>("animator")
      .field<&clEnemy_E::firePivot>("firePivot")
      .field<&clEnemy_E::weaponHandle>("weaponHandle")
      .field<&clEnemy_E::ikControl>("ikControl");
}

void clEnemy_E::onStart() {
  clEnemyBase::onStart();
  if (vr::RigidBody* b = rb.get()) {
    b->halt();
    b->sleep();
  }
  if (const vr::SceneNode* m = meshActive.get()) {
    pMeshLocalPos = m->localPosition();
    pMeshLocalScale = m->localScale();
  }
}

void clEnemy_E::Init() {
  clEnemyBase::Init();
  currentState = STATE_SLEEPING;
  isAvailable = false;
  hasAttacked = false;
}

vr::Vec3 clEnemy_E::mPosition() const {
  if (const vr::RigidBody* b = rb.get()) return b->position();
  return node().position();
}

void clEnemy_E::StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t paramA, int32_t paramB) {
  (void)dir;
  (void)paramA;
  (void)paramB;
  if (vr::RigidBody* b = rb.get())
    b->setPosition(pos);
  else
    node().setPosition(pos);
  // A figure reused from the pool stands as authored.
  if (vr::SceneNode* m = meshActive.get()) {
    m->setLocalPosition(pMeshLocalPos);
    m->setLocalScale(pMeshLocalScale);
  }
  hp = defaultHP;
  // A full timer lets him fire in the first frame in range; with the default rate of 2 the next
  // shot can follow 2 seconds later.
  fireElapsedTime = fireRate;
  if (clIkControl* ik = ikControl.get()) ik->SetHands(true, weaponHandle.get(), nullptr);
  hasFiredOnce = false;
  activeElapsedTime = 0;
  desiredMoveVector = {0, 0, 0};
  currentState = STATE_SLEEPING;
}

void clEnemy_E::mDrive() {
  if (vr::RigidBody* b = rb.get()) {
    b->setVelocity({0, 0, 0});
    b->addForce(desiredMoveVector, vr::ForceMode::VelocityChange);
  } else {
    node().setPosition(node().position() + desiredMoveVector * vr::Time::deltaTime());
  }
}

void clEnemy_E::mStopFollowing() {
  const vr::Vec3 p = mPosition();
  const vr::Vec3 fwd = node().forward();
  const vr::Vec3 flat{fwd.x, 0, fwd.z};
  const vr::Quat heading = flat.lengthSquared() > 1e-8f ? vr::Quat::lookRotation(flat.normalized()) : vr::Quat::identity();
  desiredMoveVector = {0, 0, 0};
  if (vr::RigidBody* b = rb.get()) {
    b->setPosition({p.x, 0, p.z});
    b->setRotation(heading);
    b->halt();
  } else {
    node().setPosition({p.x, 0, p.z});
    node().setRotation(heading);
  }
  currentState = STATE_SLEEPING;
}

void clEnemy_E::mFire() {
  if (fireElapsedTime < fireRate) return;
  // Reset before the spawn: when the dispenser has no shot to give, he still waits a full
  // fireRate. hasFiredOnce then stays false, so a failed try does not start his departure.
  fireElapsedTime = 0;
  mTakeEngineRefs();
  clEnemyDispenser* d = enemyDispenser.get();
  clEnemyFactory* f = d ? d->mFactory() : nullptr;
  const int32_t idx = d ? d->SpawnEnemy(clEnemyFactory::cENEMY_F) : -1;
  clEnemyBase* shot = (f && idx >= 0) ? f->mEnemyAt(idx) : nullptr;
  if (!shot) return;
  const vr::SceneNode* pivot = firePivot.get();
  // -1 asks clEnemy_F for its first look. The direction has length 1, so the shot flies at 30
  // units per second.
  shot->StartEnemy(pivot ? pivot->position() : mPosition(), shootingVector, -1, cSHOT_SPEED);
  hasFiredOnce = true;
  clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_SHOOT_ARROW);
}

void clEnemy_E::Process() {
  const float dt = vr::Time::deltaTime();
  fireElapsedTime += dt;
  activeElapsedTime += dt;
  const vr::Vec3 me = mPosition();
  const vr::Vec3 player = clJumper::staticPlayerPosition;
  const float d = vr::Vec3::distance(me, player);
  const clJumper* car = jumper.get();
  const bool carLeaving = car && car->willDie;
  switch (currentState) {
    case STATE_SLEEPING:
      desiredMoveVector = {0, 0, 0};
      if (clEngine::gameIsLive) {
        // Between 10 and 30 he fires from where he stands. At 32 he changes to following, and from
        // the next frame walks toward the car until the distance is under 30; mStopFollowing then
        // puts him back in this state to fire.
        if (d > cPLAYER_MAX_PROXIMITY && d < cPLAYER_PROXIMITY_RANGE) {
          const vr::SceneNode* pivot = firePivot.get();
          const vr::Vec3 from = pivot ? pivot->position() : me;
          shootingVector = (player + cAIM_OFFSET - from).normalized();
          if (shootingVector != vr::Vec3{0, 0, 0}) mFire();
        } else if (d < cPLAYER_TRACKING_DIST && !carLeaving) {
          currentState = STATE_FOLLOW_PLAYER;
          lastPos = me;
        }
      }
      break;
    case STATE_FOLLOW_PLAYER: {
      if (!clEngine::gameIsLive || d > cPLAYER_LOSE_TRACKING_DIST || carLeaving) {
        mStopFollowing();
        break;
      }
      vr::Vec3 toward{player.x - me.x, 0, player.z - me.z};
      // Too close, he walks away from the car until there is more than 10 between them.
      if (d <= cPLAYER_MAX_PROXIMITY) toward = -toward;
      toward = toward.normalized();
      if (d > cPLAYER_MAX_PROXIMITY && d < cPLAYER_PROXIMITY_RANGE) {
        mStopFollowing();
        break;
      }
      desiredMoveVector = toward * cFOLLOW_SPEED;
      if (toward != vr::Vec3{0, 0, 0}) node().setRotation(vr::Quat::lookRotation(toward));
      break;
    }
    case STATE_GO_AWAY:
      desiredMoveVector = cGO_AWAY_MOVE;
      if (activeElapsedTime > cGONE_AFTER) {
        currentState = STATE_DEAD;
        Kill();
        return;
      }
      break;
    default:
      return;
  }
  // The clock runs from StartEnemy, not from the shot. After a first shot at 3 seconds he turns
  // away just past 5 and is gone just past 8; a first shot at 9 turns him in that frame and
  // removes him in the next.
  if ((currentState == STATE_SLEEPING || currentState == STATE_FOLLOW_PLAYER) && hasFiredOnce &&
      activeElapsedTime > cGO_AWAY_AFTER)
    currentState = STATE_GO_AWAY;
  mDrive();
}

// Answers the HP really taken: with 2 left, a hit of 5 returns 2. While he walks off or is dead
// nothing is taken and 0 comes back.
float clEnemy_E::NotifyTakeDamage(float damageVal) {
  if (currentState != STATE_SLEEPING && currentState != STATE_FOLLOW_PLAYER) return 0;
  const float before = hp;
  hp -= damageVal;
  if (hp <= 0) {
    hp = 0;
    const vr::SceneNode* m = meshActive.get();
    clGameFx::FireParticle(clGameDefs::cPARTICLE_EN_G_EXPLOSIVE_SMOKE, m ? m->position() : mPosition());
    if (vr::Random::rangeInt(0, cCOIN_ODDS) == cCOIN_DRAW) {
      mTakeEngineRefs();
      const vr::Vec3 p = mPosition();
      if (clMaestro* mm = maestro.get()) mm->PlaceCoinAtPos({p.x, 0, p.z}, {0, 0, 0}, true);
      clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_COIN_DROP);
    }
    clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_EXPLOSION_BIG);
    currentState = STATE_DEAD;
    Kill();
  } else {
    clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_BULLET_ON_BODY);
  }
  return std::min(damageVal, before);
}

// The parent comes first because defaultFactoryPosition is a local position under it. The body is
// then moved to the node's new place, since mPosition reads the body before the node.
void clEnemy_E::KillFX() {
  if (clEnemyFactory* f = enemyFactory.get()) node().setParent(&f->node(), true);
  node().setLocalPosition(defaultFactoryPosition);
  desiredMoveVector = {0, 0, 0};
  if (vr::RigidBody* b = rb.get()) {
    b->setPosition(node().position());
    b->halt();
  }
}

void clEnemy_E::PauseAnimations() {
  if (vr::Animator* a = animator.get()) a->speed = 0;
}

void clEnemy_E::UnPauseAnimations() {
  if (vr::Animator* a = animator.get()) a->speed = 1;
}
