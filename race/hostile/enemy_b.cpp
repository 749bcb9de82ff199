/*
 * Sends a short-lived shot through the flight code of clEnemy_F with its own start, contact rules
 * and per-frame rule. StartEnemy picks a look and hands over to mLaunch; from then on a fall, an
 * actor, a wall, the ground, damage or the life time ends the shot. Both contact handlers ask
 * mHitActor first. Each ending here sets STATE_DEAD before Kill, so a later contact finds the shot
 * spent.
 */
#include "race/hostile/enemy_b.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/math/quat.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_factory.h"
#include "race/director/maestro.h"
#include "race/gear/car_gun_mount.h"
#include "race/effects/game_fx.h"
#include "core/game_defs.h"

void clEnemy_B::declare(vr::TypeBuilder<clEnemy_B>&) {}

void clEnemy_B::onStart() {
  clEnemy_F::onStart();
  layerPlayerWallsIndex = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_WALLS);
  layerGroundIndex = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_GROUND);
  layerEnemyIndex = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_ENEMY);
  layerPlayerIndex = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_PLAYER);
}

// The index also decides what the shot may hit: mHitActor lets only shots started with -1 hit
// actors. shotDamage is reset on each launch, so a gun that wants another value must set it after
// this call.
void clEnemy_B::StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t metaBotIndex, int32_t speed) {
  if (skinArray.empty()) {
    vr::logLine("ERROR: Enemy skin length == 0. : " + node().name());
    mAbortStart();
    return;
  }
  bulletMetaBotIndex = metaBotIndex;
  hasFiredWaterSplash = false;
  shotDamage = defaultHP;
  const int32_t look = vr::Random::rangeInt(0, static_cast<int>(skinArray.size()));
  mLaunch(pos, dir, look, static_cast<float>(speed), defaultHP);
}

// Takes the place of clEnemy_F's car test, so this shot does not hit the player's car by its body
// box. Without a maestro there is no kill height to fall below.
bool clEnemy_B::mStepAlive() {
  const clMaestro* m = maestro.get();
  if (hasFiredWaterSplash || !m) return false;
  const vr::Vec3 p = mPosition();
  if (p.y >= m->killAtY) return false;
  hasFiredWaterSplash = true;
  clGameFx::FireParticle(clGameDefs::cPARTICLE_PLAYER_EXPLODE, p);
  currentState = STATE_DEAD;
  Kill();
  return true;
}

namespace {
// The pooled actor on a node or on one of its nearest parents (a body's volume sits below it).
clEnemyBase* actorAt(const vr::SceneNode& aNode) {
  const vr::SceneNode* n = &aNode;
  // Looks at the node and at most three parents above it.
  for (int depth = 0; n && depth < 4; ++depth, n = n->parent())
    if (clEnemyBase* a = n->getComponent<clEnemyBase>()) return a;
  return nullptr;
}
}  // namespace

bool clEnemy_B::mHitActor(const vr::SceneNode& aOther) {
  if (bulletMetaBotIndex != -1) return false;
  clEnemyBase* actor = actorAt(aOther);
  if (!actor || actor == this || actor->isAvailable) return false;
  switch (actor->factoryType) {
    case clEnemyFactory::cENEMY_A:
      if (auto* bot = dynamic_cast<clEnemy_A*>(actor))
        if (clCarGunMount* mount = clCarGunMount::mOfRaceCar()) mount->KnockBot(*bot);
      break;
    case clEnemyFactory::cENEMY_E:
    case clEnemyFactory::cENEMY_G:
    case clEnemyFactory::cENEMY_H:
      actor->NotifyTakeDamage(shotDamage);
      break;
    default:
      return false;  // coins and other shots
  }
  // The impact grows with what the shot dealt: FIRE POWER shows.
  if (vr::SceneNode* fx = clGameFx::FireParticle(clGameDefs::cPARTICLE_BULLET_HIT, mPosition())) {
    // With defaultHP 1, a shot of 3 gives k = 3 and a scale factor of 1.6; from 4 up the factor
    // stays at 1.9.
    const float k = defaultHP > 0 ? std::min(shotDamage / defaultHP, 4.f) : 1.f;
    fx->setLocalScale(fx->localScale() * (0.7f + 0.3f * k));
  }
  currentState = STATE_DEAD;
  Kill();
  return true;
}

void clEnemy_B::onTriggerEnter(const vr::Contact& c) {
  if (currentState != STATE_ACTIVE) return;
  if (const vr::SceneNode* other = c.other.get()) mHitActor(*other);
}

void clEnemy_B::onCollisionEnter(const vr::Contact& c) {
  if (currentState != STATE_ACTIVE) return;
  const vr::SceneNode* other = c.other.get();
  if (!other || mHitActor(*other)) return;
  if (other->layer() != layerPlayerWallsIndex && other->layer() != layerGroundIndex) return;
  // Looks past the fourth have no splatter name; such a shot goes without one.
  if (currentSkin >= 0 && currentSkin < cSPLATTER_LOOKS)
    mFireParticle(cSplatterParticle[static_cast<size_t>(currentSkin)], mPosition(), vr::Quat::euler(c.normal), false);
  currentState = STATE_DEAD;
  Kill();
}
