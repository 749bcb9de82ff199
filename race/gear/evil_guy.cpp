/*
 * Runs a one-way sequence on frame time, from idling through retreating to a hidden node. onStart
 * raises the idle trigger; onUpdate then advances currentState and raises the retreat trigger on
 * the first change.
 */
#include "race/gear/evil_guy.h"

#include "platform/anim/animator.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"

void clEvilGuy::declare(vr::TypeBuilder<clEvilGuy>& t) {
  t.field<&clEvilGuy::currentState>("currentState")
      .field<&clEvilGuy::helpBallon>("helpBallon")
      .field<&clEvilGuy::animator>("animator");
}

std::string clEvilGuy::mAnimTrigger(int32_t aValue) { return cANIM_PARAM + std::to_string(aValue); }

void clEvilGuy::mSetAnimParam(int32_t aValue) {
  animParam = aValue;
  // Without an animator the value is still remembered and the sequence runs on its timers alone.
  if (vr::Animator* a = animator.get()) a->setTrigger(mAnimTrigger(aValue));
}

void clEvilGuy::onStart() {
  elapsedTime = 0;
  mSetAnimParam(cANIM_IDLE);
}

void clEvilGuy::onUpdate() {
  switch (currentState) {
    case eState::WAIT_RETREAT:
      elapsedTime += vr::Time::deltaTime();
      if (elapsedTime > cWAIT_TIME) {
        mSetAnimParam(cANIM_RETREAT);
        // Both phases share this timer, so it must restart here or the retreat would be cut short
        // by the idle second.
        elapsedTime = 0;
        currentState = eState::RETREAT;
      }
      break;
    case eState::RETREAT:
      elapsedTime += vr::Time::deltaTime();
      if (elapsedTime > cRETREAT_TIME) {
        currentState = eState::DEAD;
        node().setActive(false);
      }
      break;
    case eState::DEAD:
      break;
  }
}
