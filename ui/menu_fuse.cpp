/*
 * Runs a list of actions when a timer burns down. onStart picks the first state, and onUpdate then
 * moves from STATE_DELAY to STATE_FUSE_BURN, whose end calls ExecuteAction and then mAfterActions
 * to choose between dying and another round. All states share elapsedTime and targetTime, so
 * whoever changes the state also sets the new target.
 */
#include "ui/menu_fuse.h"

#include "ui/menu_scaler.h"
#include "ui/menu_support.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/particles/particle_system.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

void clMenuFuse::declare(vr::TypeBuilder<clMenuFuse>& t) {
  t.field<&clMenuFuse::particle>("particle")
      .field<&clMenuFuse::emmitCount>("emmitCount")
      .field<&clMenuFuse::scalerComponent>("scalerComponent")
      .field<&clMenuFuse::fuseAction>("fuseAction")
      .field<&clMenuFuse::startDelay>("startDelay")
      .field<&clMenuFuse::fuseDelay>("fuseDelay")
      .field<&clMenuFuse::loopDelay>("loopDelay")
      .field<&clMenuFuse::randomDelayRange>("randomDelayRange")
      .field<&clMenuFuse::loop>("loop")
      .field<&clMenuFuse::currentState>("currentState")
      .field<&clMenuFuse::isPaused>("isPaused")
      .field<&clMenuFuse::elapsedTime>("elapsedTime")
      .field<&clMenuFuse::targetTime>("targetTime");
}

void clMenuFuse::onStart() {
  const std::string& name = node().name();
  if (fuseAction.empty()) vr::logLine("ERROR: Fuse action list length is zero on object: " + name);
  for (eACTION a : fuseAction) {
    if (a == eACTION::EMIT_PARTICLE && !particle)
      vr::logLine("WARNING: clMenuFuse: no particle emitter to emit from on object: " + name);
    if (a == eACTION::SCALE_IN_TRIGGER && !scalerComponent)
      vr::logLine("WARNING: clMenuFuse: no scaler to trigger on object: " + name);
  }
  elapsedTime = 0;
  // With startDelay 2 and fuseDelay 1 the actions run after about 3 seconds; a zero startDelay
  // goes straight to the burn.
  if (startDelay != 0) {
    currentState = eSTATE::STATE_DELAY;
    targetTime = startDelay;
  } else if (fuseDelay != 0) {
    currentState = eSTATE::STATE_FUSE_BURN;
    targetTime = fuseDelay;
  } else {
    ExecuteAction();
    if (loop) {
      currentState = eSTATE::STATE_DELAY;
      targetTime = mLoopDelay();
    } else {
      mAfterActions();
    }
  }
}

float clMenuFuse::mLoopDelay() const {
  // The random part is drawn anew for each round and can only lengthen the delay.
  return loopDelay + (randomDelayRange != 0 ? vr::Random::rangeFloat(0, randomDelayRange) : 0.f);
}

void clMenuFuse::mAfterActions() {
  if (!loop) {
    currentState = eSTATE::STATE_DEAD;
    setEnabled(false);
    return;
  }
  // Without any loop delay the delay state is skipped, since passing through it would cost an
  // extra update each round.
  if (loopDelay == 0 && randomDelayRange == 0) {
    currentState = eSTATE::STATE_FUSE_BURN;
    targetTime = fuseDelay;
  } else {
    currentState = eSTATE::STATE_DELAY;
    targetTime = mLoopDelay();
  }
}

void clMenuFuse::ExecuteAction() {
  for (eACTION a : fuseAction) {
    switch (a) {
      case eACTION::EMIT_PARTICLE:
        // An action whose target is absent is skipped and the rest of the list still runs.
        if (vr::ParticleSystem* p = particle.get()) p->emit(emmitCount);
        break;
      case eACTION::SCALE_IN_TRIGGER:
        if (clMenuScaler* s = scalerComponent.get()) s->ScaleIn(false);
        break;
    }
  }
}

void clMenuFuse::onUpdate() {
  if (isPaused) return;
  switch (currentState) {
    case eSTATE::STATE_DELAY:
      elapsedTime += clMenuSupport::frameStep();
      if (elapsedTime >= targetTime) {
        // The overshoot carries into the burn so that frame steps don't add up to drift: a target
        // of 0.5 reached at 0.51 starts the burn at 0.01.
        elapsedTime -= targetTime;
        currentState = eSTATE::STATE_FUSE_BURN;
        targetTime = fuseDelay;
      }
      break;
    case eSTATE::STATE_FUSE_BURN:
      elapsedTime += clMenuSupport::frameStep();
      if (elapsedTime >= targetTime) {
        ExecuteAction();
        // Must come before mAfterActions, which replaces targetTime with that of the next state.
        if (loop) elapsedTime -= targetTime;
        mAfterActions();
      }
      break;
    case eSTATE::STATE_DEAD:
      break;
  }
}
