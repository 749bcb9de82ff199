/*
 * Moves a coin from hand-out to payout through a small state machine. StartEnemy chooses rest or
 * arc, Process steps the arc and makes the payout, and a touch by the car only marks the coin. The
 * gold is thus paid in Process, at the first step in the payout state.
 */
#include "race/actors/coin.h"

#include "platform/loop/time.h"
#include "platform/math/quat.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "platform/scene/scene_node.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/race_links.h"
#include "race/car/jumper.h"
#include "race/effects/effect_pool.h"
#include "core/game_defs.h"

void clCoin::declare(vr::TypeBuilder<clCoin>& t) { t.field<&clCoin::coinMesh>("coinMesh"); }

void clCoin::Init() {
  clEnemyBase::Init();
  currentState = STATE_HAS_INIT;
  isAvailable = false;
  hasBeenCollected = false;
}

void clCoin::StartEnemy(vr::Vec3 pos, vr::Vec3 aDir, int32_t paramA, int32_t paramB) {
  (void)paramB;
  node().setPosition(pos);
  dir = aDir;
  vr::SceneNode* mesh = coinMesh.get();
  if (paramA == -1) {
    if (mesh) {
      mesh->setLocalPosition({0, 0, 0});
      mesh->setLocalEulerAngles({cREST_ROT_X, 0, 0});
    }
    currentState = STATE_IDLE;
    return;
  }
  accel = cARCH_START_ACCEL;
  newY = cARCH_START_Y;
  if (mesh) mesh->setLocalPosition({0, cARCH_START_Y, 0});
  currentState = STATE_ARCH;
}

void clCoin::Process() {
  switch (currentState) {
    case STATE_DELIVER_PAYLOAD:
      mDeliverPayload();
      break;
    // Speed is changed before height, both by frame time. From height 1 at speed 25, with gravity
    // -85, the mesh peaks near 4.7 after about 0.3 seconds and lands after about 0.63.
    case STATE_ARCH: {
      const float t = vr::Time::deltaTime();
      accel += cARCH_GRAVITY * t;
      newY += accel * t;
      rotX += cARCH_SPIN * t;
      if (newY <= 0) {
        newY = 0;
        rotX = cREST_ROT_X;
        currentState = hasBeenCollected ? STATE_DELIVER_PAYLOAD : STATE_IDLE;
      }
      node().setPosition(node().position() + dir * t);
      if (vr::SceneNode* mesh = coinMesh.get()) {
        const vr::Vec3 lp = mesh->localPosition();
        mesh->setLocalPosition({lp.x, newY, lp.z});
        mesh->setLocalEulerAngles({rotX, 0, 0});
      }
      break;
    }
    default:
      break;
  }
}

void clCoin::mDeliverPayload() {
  mTakeEngineRefs();
  // Read before Kill, so that trail and effect start where the coin was collected.
  const vr::Vec3 pos = node().position();
  if (clJumper* j = jumper.get()) j->CollectGold(cDEFAULT_GOLD_COIN_VALUE);
  actor_links::goldTrail(pos);
  mFireParticle(clGameDefs::cPARTICLE_COLLECT_COIN, pos);
  actor_links::playCoinSound();
  Kill();
}

void clCoin::onCollisionEnter(const vr::Contact& c) {
  if (hasBeenCollected || isAvailable) return;
  vr::SceneNode* other = c.other.get();
  if (!other) return;
  // The touch may report a child volume of the car; the jumper is looked for on the node of the
  // body that volume belongs to.
  vr::SceneNode* bodyNode = other;
  if (auto* v = dynamic_cast<vr::Volume*>(c.otherVolume))
    if (vr::RigidBody* b = v->attachedBody()) bodyNode = &b->node();
  if (!bodyNode->getComponent<clJumper>()) return;
  hasBeenCollected = true;
  // In flight the state stays STATE_ARCH, and the landing reads hasBeenCollected instead.
  if (currentState == STATE_IDLE) currentState = STATE_DELIVER_PAYLOAD;
}

float clCoin::NotifyTakeDamage(float damageVal) {
  (void)damageVal;
  if (!isAvailable) Kill();  // a second hit in the same frame finds it parked already
  return 0;
}

void clCoin::KillFX() {
  clEnemyFactory* f = enemyFactory.get();
  // The parent comes first, as the parking position is local to the pool's node.
  if (f) node().setParent(&f->node(), false);
  node().setLocalPosition(defaultFactoryPosition);
}

void clCoin::mFireParticle(std::string_view aParticle, vr::Vec3 aPosition) {
  clEffectPool::Fire(aParticle, actor_links::engineNode(), aPosition);
}
