/*
 * Flies a pooled shot in a straight line and gives it back when it is spent. StartEnemy checks the
 * look and calls mLaunch, which sets place, velocity and timers; each Process then steps the
 * trail, drives the body, asks mStepAlive and counts the life time. clEnemy_B reuses this path by
 * overriding mStepAlive and mLifeTime. Each ending sets STATE_DEAD before Kill, and Process and
 * the contact and damage handlers test STATE_ACTIVE first, so a spent shot is not killed again.
 */
#include "race/hostile/enemy_f.h"

#include <cmath>
#include <string>

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/race_links.h"
#include "race/car/jumper.h"
#include "race/effects/game_fx.h"
#include "core/game_defs.h"

void clEnemy_F::declare(vr::TypeBuilder<clEnemy_F>& t) {
  t.field<&clEnemy_F::rb>("rb")
      .field<&clEnemy_F::skinArray>("skinArray")
      .field<&clEnemy_F::meshActive>("meshActive")
      .field<&clEnemy_F::trail>("trail")
      .field<&clEnemy_F::trailEnabledCounter>("trailEnabledCounter");
}

void clEnemy_F::onStart() {
  clEnemyBase::onStart();
  layerWallsIndex = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_WALLS);
  if (vr::RigidBody* b = rb.get()) {
    b->halt();
    b->sleep();
  }
  desiredMoveVector = {0, 0, 0};
  mSetTrail(false, cTRAIL_TIME_OFF);
}

void clEnemy_F::Init() {
  clEnemyBase::Init();
  hasAttacked = false;
  isAvailable = false;
}

void clEnemy_F::mAbortStart() {
  // The dispenser counted the hand-out: Kill gives the slot and the count back.
  currentState = STATE_DEAD;
  Kill();
}

void clEnemy_F::StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t skin, int32_t speed) {
  if (skinArray.empty()) {
    vr::logLine("ERROR: Enemy skin length == 0. : " + node().name());
    mAbortStart();
    return;
  }
  if (skin == -1) skin = 0;
  if (skin < 0 || skin >= static_cast<int32_t>(skinArray.size())) {
    vr::logLine("ERROR: Trying to use invalid skin index " + std::to_string(skin));
    skin = 0;
  }
  mLaunch(pos, dir, skin, static_cast<float>(speed), defaultHP);
}

void clEnemy_F::mLaunch(vr::Vec3 aPos, vr::Vec3 aDir, int32_t aSkin, float aSpeed, float aHp) {
  mShowSkin(aSkin);
  if (vr::RigidBody* b = rb.get()) {
    b->setPosition(aPos);
    b->setRotation(vr::Quat::identity());
  } else {
    node().setPosition(aPos);
    node().setRotation(vr::Quat::identity());
  }
  // aDir is not normalized here: a direction of length 1 with speed 30 gives 30 units per second,
  // a longer one flies faster.
  desiredMoveVector = aDir * aSpeed;
  elapsedTime = 0;
  currentState = STATE_ACTIVE;
  hp = aHp;
  trailEnabledCounter = cTRAIL_ENABLE_FRAMES;
  // A trail left on from the parking spot would draw a streak across the track.
  if (vr::TrailRenderer* tr = trail.get()) tr->clear();
  // The trail is on from the start but only 0.001 seconds long; Process counts two frames down and
  // then lengthens it to 0.15.
  mSetTrail(true, cTRAIL_TIME_OFF);
  pLaunched = true;
  // Gives the body its velocity before the first Process. Without a body, mDrive would already
  // move the node one frame on from aPos.
  if (rb.get()) mDrive();
}

void clEnemy_F::mShowSkin(int32_t aSkin) {
  currentSkin = aSkin;
  for (size_t i = 0; i < skinArray.size(); ++i)
    if (vr::SceneNode* s = skinArray[i].get()) s->setActive(static_cast<int32_t>(i) == aSkin);
}

void clEnemy_F::mDrive() {
  vr::RigidBody* b = rb.get();
  if (!b) {
    // Without a body the shot still flies, moved by hand.
    node().setPosition(node().position() + desiredMoveVector * vr::Time::deltaTime());
    return;
  }
  // Setting 0 first keeps the added velocity from piling up frame after frame.
  b->setVelocity({0, 0, 0});
  b->addForce(desiredMoveVector, vr::ForceMode::VelocityChange);
}

void clEnemy_F::mSetTrail(bool aOn, float aTime) {
  vr::TrailRenderer* tr = trail.get();
  if (!tr) return;
  tr->time = aTime;
  tr->setEnabled(aOn);
}

vr::Vec3 clEnemy_F::mPosition() const {
  if (const vr::RigidBody* b = rb.get()) return b->position();
  return node().position();
}

void clEnemy_F::Process() {
  if (currentState != STATE_ACTIVE) return;
  if (trailEnabledCounter > 0 && --trailEnabledCounter == 0) mSetTrail(true, cTRAIL_TIME_ON);
  mDrive();
  // True means the shot was killed; going on could kill it a second time when its life time is
  // over.
  if (mStepAlive()) return;
  elapsedTime += vr::Time::deltaTime();
  if (elapsedTime > mLifeTime()) {
    currentState = STATE_DEAD;
    Kill();
  }
}

bool clEnemy_F::mInsideCar(vr::Vec3 aShot, vr::Vec3 aCar) {
  const vr::Vec3 d = aShot - aCar;
  return std::abs(d.x) < cCAR_HALF_WIDTH && std::abs(d.z) < cCAR_HALF_LENGTH && d.y > -0.5f && d.y < cCAR_HEIGHT;
}

bool clEnemy_F::mStepAlive() {
  clJumper* car = jumper.get();
  // The engine's car stands in when the shot's own reference is empty.
  if (!car) car = actor_links::engineJumper().get();
  if (!car || car->willDie || !mInsideCar(mPosition(), car->node().position())) return false;
  car->NotifyShotHit(GetDamagePower());
  currentState = STATE_DEAD;
  Kill();
  return true;
}

void clEnemy_F::onCollisionEnter(const vr::Contact& c) {
  if (currentState != STATE_ACTIVE) return;
  const vr::SceneNode* other = c.other.get();
  // Other contacts are ignored, and the next mDrive puts the full velocity back.
  if (!other || other->layer() != layerWallsIndex) return;
  currentState = STATE_DEAD;
  Kill();
}

float clEnemy_F::NotifyTakeDamage(float damageVal) {
  (void)damageVal;
  if (currentState == STATE_ACTIVE) {
    currentState = STATE_DEAD;
    Kill();
  }
  return 0;
}

void clEnemy_F::PauseAnimations() {
  if (vr::RigidBody* b = rb.get(); b && currentState == STATE_ACTIVE) b->setVelocity({0, 0, 0});
}

// The hit effect needs mPosition before the move to the parking place. The trail is cleared last,
// so that the jump back leaves no streak behind.
void clEnemy_F::KillFX() {
  mSetTrail(false, cTRAIL_TIME_OFF);
  // A shot that never left (no look to show) has hit nothing.
  if (pLaunched) clGameFx::FireParticle(clGameDefs::cPARTICLE_ENEMY_BULLET_HIT, mPosition());
  pLaunched = false;
  if (clEnemyFactory* f = enemyFactory.get()) node().setParent(&f->node(), true);
  node().setLocalPosition(defaultFactoryPosition);
  if (vr::RigidBody* b = rb.get()) {
    b->setPosition(node().position());
    b->halt();
  }
  desiredMoveVector = {0, 0, 0};
  if (vr::TrailRenderer* tr = trail.get()) tr->clear();
}
