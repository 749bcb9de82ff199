/*
 * Runs the jeep as a state machine that Process steps. StartEnemy puts it in the riding state,
 * NotifyTakeDamage moves it to the dying state at 0 HP, and Process hands it to Kill once the
 * wreck has sunk far enough. A volley takes a detour through the animator: Process sets a trigger,
 * the clip's event comes back through the relay into mStartBurst, and later Process passes spend
 * the burst through FireShot. The burst fields are the only link between the event and the shots.
 */
#include "race/hostile/enemy_h.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/anim/animator.h"
#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/generator_boss_jeep.h"
#include "race/director/maestro.h"
#include "race/effects/game_fx.h"
#include "race/hostile/ik_control.h"
#include "core/game_defs.h"

void clEnemy_H::declare(vr::TypeBuilder<clEnemy_H>& t) {
  t.field<&clEnemy_H::cMETA_SHOT_HIGH>("cMETA_SHOT_HIGH")
      .field<&clEnemy_H::cMETA_SHOT_LOW>("cMETA_SHOT_LOW")
      .field<&clEnemy_H::rb>("rb")
      .field<&clEnemy_H::masterAnimator>("masterAnimator")
      .field<&clEnemy_H::stickmanAnimator>("stickmanAnimator")
      .field<&clEnemy_H::masterAnimationReceiver>("masterAnimationReceiver")
      .field<&clEnemy_H::shootPivot>("shootPivot")
      .field<&clEnemy_H::weaponHandleLeft>("weaponHandleLeft")
      .field<&clEnemy_H::weaponHandleRight>("weaponHandleRight")
      .field<&clEnemy_H::ikControl>("ikControl")
      .field<&clEnemy_H::pickupMain>("pickupMain")
      .field<&clEnemy_H::fireRate>("fireRate")
      .field<&clEnemy_H::fireBurstTargetCount>("fireBurstTargetCount")
      .field<&clEnemy_H::fireBurstInterval>("fireBurstInterval");
  t.handler<&clEnemy_H::GotAnimEvent_FireHigh>("GotAnimEvent_FireHigh")
      .handler<&clEnemy_H::GotAnimEvent_FireLow>("GotAnimEvent_FireLow");
}

void clEnemy_H::onStart() {
  clEnemyBase::onStart();
  if (vr::RigidBody* b = rb.get()) {
    b->halt();
    b->sleep();
  }
  // The relay holds no jeep until this link is made, and it drops the shooting events it gets
  // without one.
  if (clEnemy_H_MasterAnimReceiver* relay = masterAnimationReceiver.get()) relay->enemyH = this;
}

void clEnemy_H::Init() {
  clEnemyBase::Init();
  currentState = STATE_SLEEPING;
  isAvailable = false;
  hasAttacked = false;
}

// Placement goes through the body when there is one and through the node otherwise, so riding and
// parking both work for a jeep without a body.
void clEnemy_H::mPlace(vr::Vec3 aPos) {
  if (vr::RigidBody* b = rb.get())
    b->setPosition(aPos);
  else
    node().setPosition(aPos);
}

void clEnemy_H::StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t paramA, int32_t paramB) {
  (void)dir;
  (void)paramA;
  (void)paramB;
  mTakeEngineRefs();
  mPlace(pos);
  if (clIkControl* ik = ikControl.get()) ik->SetHands(true, weaponHandleLeft.get(), weaponHandleRight.get());
  activeElapsedTime = 0;
  defaultHP = cDEFAULT_HP;
  hp = defaultHP;
  // The timer starts below zero: from -1 with a fireRate of 2.5 the first volley is due after 3.5
  // seconds, the later ones after 2.5.
  fireElapsedTime = cFIRST_VOLLEY_DELAY;
  fireBurstActive = false;
  fireBurstCount = 0;
  // A jeep used again starts from its riding pose, not from the last race's fallen wreck.
  if (vr::Animator* a = masterAnimator.get()) {
    // Cleared before the riding clip plays, so that a death trigger still pending from the last
    // use cannot send the new jeep into its fall.
    a->resetTrigger(cANIM_PARAM_DIE);
    if (!a->defaultClip.empty()) a->play(a->defaultClip);
  }
  clGameFx::ScreenFlash();
  currentState = STATE_FOLLOW_PLAYER;
}

void clEnemy_H::Process() {
  const float dt = vr::Time::deltaTime();
  // Both timers run in every state and ahead of the live check, so time spent waiting for the race
  // to go live counts towards the first volley.
  fireElapsedTime += dt;
  activeElapsedTime += dt;
  switch (currentState) {
    case STATE_FOLLOW_PLAYER: {
      if (!clEngine::gameIsLive) break;
      const vr::Vec3 player = clJumper::staticPlayerPosition;
      // Height is held at 0: the jeep copies the car's x and z but not its jumps. The car's y only
      // chooses between a low and a high volley.
      const vr::Vec3 at{player.x, 0, player.z};
      mPlace(at);
      lastPos = at;
      if (fireElapsedTime >= fireRate) {
        // Set to 0 instead of lowered by fireRate, so a long frame's surplus is dropped and cannot
        // bring the next volley forward.
        fireElapsedTime = 0;
        mTrigger(player.y < cHIGH_SHOT_PLAYER_Y ? cANIM_PARAM_SHOOT_LOW : cANIM_PARAM_SHOOT_HIGH);
      }
      if (fireBurstActive) {
        // At most one shot leaves per pass. With 3 shots and an interval of 0.18 they go at about
        // 0, 0.18 and 0.36 seconds after the burst starts, each wait rounded up to a whole frame.
        fireBurstElapsedTime -= dt;
        if (fireBurstElapsedTime <= 0) {
          FireShot();
          fireBurstCount -= 1;
          if (fireBurstCount <= 0)
            fireBurstActive = false;
          else
            fireBurstElapsedTime = fireBurstInterval;
        }
      }
      break;
    }
    case STATE_SLEEPING:
      desiredMoveVector = {0, 0, 0};
      break;
    case STATE_DIE: {
      // Without its marker node nothing can tell the wreck's fall: it goes at once.
      const vr::SceneNode* wreck = pickupMain.get();
      if (!wreck || wreck->position().y < cWRECK_GONE_Y) {
        // The state changes before Kill, and STATE_DEAD has no case above, so later passes cannot
        // kill the jeep a second time.
        currentState = STATE_DEAD;
        Kill();
      }
      break;
    }
    default:
      break;
  }
}

void clEnemy_H::mTrigger(const char* aTrigger) {
  vr::Animator* a = masterAnimator.get();
  if (!a) {
    // No clip can carry the shooting event: the volley starts straight away.
    const std::string_view t(aTrigger);
    // Compared as string_view, by characters; comparing the raw pointers would only compare
    // addresses.
    if (t == cANIM_PARAM_SHOOT_HIGH) mStartBurst(cMETA_SHOT_HIGH);
    if (t == cANIM_PARAM_SHOOT_LOW) mStartBurst(cMETA_SHOT_LOW);
    return;
  }
  a->setTrigger(aTrigger);
}

void clEnemy_H::GotAnimEvent_FireHigh() { mStartBurst(cMETA_SHOT_HIGH); }
void clEnemy_H::GotAnimEvent_FireLow() { mStartBurst(cMETA_SHOT_LOW); }

// The count is refilled, not added to: an event arriving with 1 shot left of 3 gives 3, not 4. The
// zero wait lets the first shot leave on the next riding pass while the race is live.
void clEnemy_H::mStartBurst(int32_t aShotType) {
  metaShotType = aShotType;
  fireBurstCount = fireBurstTargetCount;
  fireBurstElapsedTime = 0;
  fireBurstActive = true;
}

// Takes a pooled shot through the dispenser and launches it. When none can be had it returns
// silently, yet Process still counts the shot as spent, so an empty pool shortens the volley
// instead of delaying it.
void clEnemy_H::FireShot() {
  mTakeEngineRefs();
  clEnemyDispenser* d = enemyDispenser.get();
  clEnemyFactory* f = d ? d->mFactory() : nullptr;
  const int32_t idx = d ? d->SpawnEnemy(clEnemyFactory::cENEMY_F) : -1;
  clEnemyBase* shot = (f && idx >= 0) ? f->mEnemyAt(idx) : nullptr;
  if (!shot) return;
  const vr::Vec3 player = clJumper::staticPlayerPosition;
  const float aimY = metaShotType == cMETA_SHOT_HIGH ? cHIGH_SHOT_AIM_Y : cLOW_SHOT_AIM_Y;
  const vr::SceneNode* pivot = shootPivot.get();
  const vr::Vec3 from = pivot ? pivot->position() : node().position();
  // The aim takes the car's x and z but a fixed height for the shot kind. From {0, 2, 0} with the
  // car at x 3, z 4, a high shot has the offset {3, 0, 4}, length 5, and the direction {0.6, 0,
  // 0.8}.
  shootingVector = (vr::Vec3{player.x, aimY, player.z} - from).normalized();
  shot->StartEnemy(from, shootingVector, -1, cSHOT_SPEED);
  clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_SHOOT_ARROW);
}

// A hit of 5 on 3 remaining HP leaves 0 and answers 3. Hits in the dying state answer 0, so the
// death sequence below runs once per start.
float clEnemy_H::NotifyTakeDamage(float damageVal) {
  if (currentState != STATE_SLEEPING && currentState != STATE_FOLLOW_PLAYER) return 0;
  const float before = hp;
  hp -= damageVal;
  if (hp <= 0) {
    hp = 0;
    clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_ENEMY_DIES);
    mTakeEngineRefs();
    if (clMaestro* m = maestro.get()) m->OnTheFlyRelocateExitPattern();
    const vr::SceneNode* wreck = pickupMain.get();
    clGameFx::FireParticle(clGameDefs::cPARTICLE_NUKE, wreck ? wreck->position() : node().position());
    clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_EXPLOSION_NUCLEAR);
    fireBurstActive = false;
    // From here Process no longer places the jeep; it only watches pickupMain's height until the
    // wreck is low enough.
    if (vr::Animator* a = masterAnimator.get()) a->setTrigger(cANIM_PARAM_DIE);
    currentState = STATE_DIE;
  } else {
    clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_BULLET_ON_BODY);
  }
  return std::min(damageVal, before);
}

void clEnemy_H::KillFX() {
  if (clEnemyFactory* f = enemyFactory.get()) node().setParent(&f->node(), true);
  // The parking spot is relative to the pool's node, so the parent must be set first. The
  // resulting world position is then given to the body as well.
  node().setLocalPosition(defaultFactoryPosition);
  mPlace(node().position());
  if (clIkControl* ik = ikControl.get()) ik->SetHands(false, nullptr, nullptr);
  fireBurstActive = false;
}

// Resuming sets speed 1 and does not restore an earlier value, so a different speed set elsewhere
// would be lost after a pause.
void clEnemy_H::mSetAnimationSpeed(float aSpeed) {
  if (vr::Animator* a = masterAnimator.get()) a->speed = aSpeed;
  if (vr::Animator* a = stickmanAnimator.get()) a->speed = aSpeed;
}

void clEnemy_H::PauseAnimations() { mSetAnimationSpeed(0); }
void clEnemy_H::UnPauseAnimations() { mSetAnimationSpeed(1); }

// ---- animation relay ----

void clEnemy_H_MasterAnimReceiver::declare(vr::TypeBuilder<clEnemy_H_MasterAnimReceiver>& t) {
  t.field<&clEnemy_H_MasterAnimReceiver::explosionParticlesPivots>("explosionParticlesPivots");
  t.handler<&clEnemy_H_MasterAnimReceiver::ANIM_EV_FIRE_HIGH>("ANIM_EV_FIRE_HIGH")
      .handler<&clEnemy_H_MasterAnimReceiver::ANIM_EV_FIRE_LOW>("ANIM_EV_FIRE_LOW")
      .handler<&clEnemy_H_MasterAnimReceiver::ANIM_EV_RESET_PARTICLES_COUNTER>("ANIM_EV_RESET_PARTICLES_COUNTER")
      .handler<&clEnemy_H_MasterAnimReceiver::ANIM_EV_FIRE_NEXT_EXPLOSION_PARTICLE>(
          "ANIM_EV_FIRE_NEXT_EXPLOSION_PARTICLE");
}

void clEnemy_H_MasterAnimReceiver::ANIM_EV_FIRE_HIGH() {
  if (clEnemy_H* h = enemyH.get()) h->GotAnimEvent_FireHigh();
}

void clEnemy_H_MasterAnimReceiver::ANIM_EV_FIRE_LOW() {
  if (clEnemy_H* h = enemyH.get()) h->GotAnimEvent_FireLow();
}

// Each event fires one pivot. With three pivots, events one to three use indexes 0 to 2, the
// fourth fires nothing and resets the count, and the fifth starts at 0 again. An empty entry
// resets it too, so pivots behind a gap are not reached.
void clEnemy_H_MasterAnimReceiver::ANIM_EV_FIRE_NEXT_EXPLOSION_PARTICLE() {
  const vr::SceneNode* pivot = currentParticleIndex >= 0 &&
                                       currentParticleIndex < static_cast<int32_t>(explosionParticlesPivots.size())
                                   ? explosionParticlesPivots[static_cast<size_t>(currentParticleIndex)].get()
                                   : nullptr;
  if (!pivot) {
    currentParticleIndex = 0;
    return;
  }
  const std::string path = clGameDefs::mParticlePath(cEXPLOSION_PARTICLE);
  if (vr::TemplateStore::global().exists(path))
    if (vr::SceneNode* p = vr::instantiate(vr::NodeTemplate(path), &node(), pivot->position(), vr::Quat::identity()))
      p->setName(cEXPLOSION_PARTICLE);
  // Advances even when the particle template does not exist, so the sequence keeps step with the
  // clip's events.
  currentParticleIndex += 1;
}
