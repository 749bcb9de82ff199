/*
 * Drives a fader through fade-in, idle, fade-out and a short wait for destruction. onStart begins
 * the first fade, and onUpdate moves on when mFaderIdle reports that the current one is over.
 */
#include "ui/fade_shadow.h"

#include "ui/menu_color_fader.h"
#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "core/game_refs.h"

void clFadeShadow::declare(vr::TypeBuilder<clFadeShadow>& t) {
  t.field<&clFadeShadow::fader>("fader").field<&clFadeShadow::currentState>("currentState");
}

void clFadeShadow::onStart() {
  vr::SceneNode* holder = clGameRefs::pMenuManager.object();
  if (!holder) holder = node().world().findByName("MenuManager");
  if (holder) node().setParent(holder, true);
  currentState = STATE_FADE_IN;
  if (clMenuColorFader* f = fader.get())
    f->FadeIn(false);
  else
    vr::logLine("WARNING: clFadeShadow: no fader on object: " + node().name());
}

bool clFadeShadow::mFaderIdle() const {
  const clMenuColorFader* f = fader.get();
  // A missing fader counts as finished, so the states still advance, one per update, and the node
  // is still destroyed.
  return !f || f->currentState == clMenuColorFader::STATE::STATE_IDLE;
}

void clFadeShadow::onUpdate() {
  switch (currentState) {
    case STATE_FADE_IN:
      if (mFaderIdle()) currentState = STATE_IDLE;
      break;
    case STATE_IDLE:
      // The flag persists, so a request made during the fade-in is honoured here.
      if (fadeOutWasRequested) {
        if (clMenuColorFader* f = fader.get()) f->FadeOut(false);
        currentState = STATE_FADE_OUT;
      }
      break;
    case STATE_FADE_OUT:
      if (mFaderIdle()) {
        // No case handles this state, so destruction is scheduled only once.
        currentState = STATE_WAIT_DIE;
        node().world().destroyAfter(&node(), cDIE_DELAY);
      }
      break;
    default:
      break;
  }
}
