/*
 * Sorts the trigger touches of the car's volume into two outcomes. A touched actor takes damage or
 * is ignored, and handling ends there. Without an actor, a death zone or sentry collider reports
 * an explode contact to the car, which is looked up when first needed and then kept in jumper.
 */
#include "race/actors/player_enemy_collider.h"

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/enemy_to_enemy_collider.h"
#include "race/car/jumper.h"
#include "race/actors/race_links.h"

void clPlayerEnemyCollider::declare(vr::TypeBuilder<clPlayerEnemyCollider>& t) {
  t.field<&clPlayerEnemyCollider::jumper>("jumper").field<&clPlayerEnemyCollider::lastPlatformY>("lastPlatformY");
}

// A reference already set wins, then a clJumper found through the node's parents, then the
// engine's; the result can still be null.
clJumper* clPlayerEnemyCollider::mJumper() {
  if (!jumper) {
    if (clJumper* j = node().getComponentInParent<clJumper>())
      jumper = j;
    else
      jumper = actor_links::engineJumper();
  }
  return jumper.get();
}

void clPlayerEnemyCollider::onTriggerEnter(const vr::Contact& c) {
  if (!c.otherIsTrigger) return;
  vr::SceneNode* other = c.other.get();
  if (!other || other->isDestroying()) return;
  clEnemyBase* actor = other->getComponent<clEnemyBase>();
  // The collider may sit on a child of the actor's node, so the direct parent is tried too, but
  // nothing higher.
  if (!actor && other->parent()) actor = other->parent()->getComponent<clEnemyBase>();
  if (actor) {
    if (actor->isAvailable) return;  // parked in the pool: not on the track
    if (actor->factoryType == clEnemyFactory::cENEMY_B && actor->currentState == 1) {
      actor->NotifyTakeDamage(1);
      actor_links::playerGotSnack(actor_links::engineMaestro(), actor->parentPlatformID);
    } else if (actor->factoryType == clEnemyFactory::cENEMY_COIN) {
      actor->NotifyTakeDamage(1);
    }
    return;
  }
  clEnemyToEnemyCollider* zone = other->getComponent<clEnemyToEnemyCollider>();
  if (!zone) return;
  using eType = clEnemyToEnemyCollider::eColliderType;
  if (zone->colliderType != eType::DEATH_ZONE && zone->colliderType != eType::SENTRY) return;
  // The car is told before the sentry is stopped, so a missing sentry script costs a log line, not
  // the contact.
  if (clJumper* j = mJumper()) j->NotifyEnemyOfContact_Explode();
  if (zone->colliderType == eType::SENTRY && !zone->mStopSentry())
    vr::logLine("ERROR: No sentry script attached to Sentry defined enemy collider!");
}
