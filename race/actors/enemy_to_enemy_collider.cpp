/*
 * Carries out two effects of a marked zone: stopping its sentry through a handler called by name,
 * and dealing one point of damage to a racing bot that collides with a death zone.
 */
#include "race/actors/enemy_to_enemy_collider.h"

#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_factory.h"

void clEnemyToEnemyCollider::declare(vr::TypeBuilder<clEnemyToEnemyCollider>& t) {
  t.field<&clEnemyToEnemyCollider::colliderType>("colliderType")
      .field<&clEnemyToEnemyCollider::sentryScript>("sentryScript")
      .field<&clEnemyToEnemyCollider::platformScript>("platformScript");
}

bool clEnemyToEnemyCollider::mStopSentry() {
  vr::Behaviour* sentry = sentryScript.get();
  if (!sentry) return false;
  return sentry->node().world().callHandlers(sentry->node(), "StopFollowingPlayer") > 0;
}

void clEnemyToEnemyCollider::onCollisionEnter(const vr::Contact& c) {
  if (colliderType != eColliderType::DEATH_ZONE) return;
  vr::SceneNode* other = c.other.get();
  if (!other || other->isDestroying()) return;
  clEnemyBase* actor = other->getComponent<clEnemyBase>();
  // The touched node need not carry the actor itself; the body that the volume is attached to is
  // tried next.
  if (!actor)
    if (auto* v = dynamic_cast<vr::Volume*>(c.otherVolume))
      if (vr::RigidBody* b = v->attachedBody()) actor = b->node().getComponent<clEnemyBase>();
  // A bot still parked in the pool has isAvailable set and takes no damage.
  if (actor && !actor->isAvailable && actor->factoryType == clEnemyFactory::cENEMY_A) actor->NotifyTakeDamage(1);
}
