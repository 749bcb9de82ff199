/*
 * Steps a text through idle, active and dead. No time runs until an Activate call; after that each
 * update adds the frame time and compares the sum with two thresholds. With the defaults 2.5 and
 * 2, the fade-out begins at 2.5 seconds and the node goes at 4.5.
 */
#include "race/effects/text_particle.h"

#include "ui/menu_color_fader.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"

void clTextParticle::declare(vr::TypeBuilder<clTextParticle>& t) {
  t.field<&clTextParticle::lifeTime>("lifeTime")
      .field<&clTextParticle::fadeOutTime>("fadeOutTime")
      .field<&clTextParticle::txtText>("txtText")
      .field<&clTextParticle::colorFader>("colorFader");
}

void clTextParticle::onStart() {
  hasfadedOut = false;
  elapsedTime = 0;
}

void clTextParticle::Activate() {
  currentState = STATE_ACTIVE;
  if (clMenuColorFader* f = colorFader.get()) f->FadeIn(false);
}

void clTextParticle::ActivateWithText(const std::string& theText) {
  if (vr::TextLabel* l = txtText.get()) l->setText(theText);
  Activate();
}

void clTextParticle::onUpdate() {
  if (currentState != STATE_ACTIVE) return;
  elapsedTime += vr::Time::deltaTime();
  // The condition stays true on later frames; the flag keeps FadeOut to a single call.
  if (!hasfadedOut && elapsedTime >= lifeTime) {
    hasfadedOut = true;
    if (clMenuColorFader* f = colorFader.get()) f->FadeOut(false);
  }
  if (elapsedTime >= lifeTime + fadeOutTime) {
    currentState = STATE_DEAD;
    node().world().destroy(&node());
  }
}
