/*
 * Fires the reset trigger at start and the start trigger on the decision event, and from then on
 * copies the race's scroll factor into the animator's speed.
 */
#include "race/actors/obstacle_meta.h"

#include "platform/anim/animator.h"
#include "race/actors/race_links.h"

void clObstacleMeta::declare(vr::TypeBuilder<clObstacleMeta>& t) {
  t.field<&clObstacleMeta::hitStunType>("hitStunType")
      .field<&clObstacleMeta::usesAnimation>("usesAnimation")
      .field<&clObstacleMeta::animator>("animator");
}

void clObstacleMeta::onStart() {
  if (!usesAnimation) return;
  if (vr::Animator* a = animator.get()) a->setTrigger(cANIM_PARAM_RESET_OBSTACLE);
  animationStarted = false;
}

void clObstacleMeta::EventDecisionTriggered() {
  if (!usesAnimation) return;
  if (vr::Animator* a = animator.get()) a->setTrigger(cANIM_PARAM_START_OBSTACLE);
  animationStarted = true;
}

void clObstacleMeta::onUpdate() {
  if (!animationStarted) return;
  // Written again on each update, so a change of the time scale reaches a clip already running.
  if (vr::Animator* a = animator.get()) a->speed = actor_links::scrollFactor();
}
