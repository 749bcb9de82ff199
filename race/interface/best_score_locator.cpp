/*
 * Shows the best-score text at a given place for a limited time. Activate positions the node and
 * starts the fade, then onUpdate counts up to cSHOW_TIME and switches the node off.
 */
#include "race/interface/best_score_locator.h"

#include "ui/menu_color_fader.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "race/director/engine.h"

void clBestScoreLocator::declare(vr::TypeBuilder<clBestScoreLocator>& t) {
  t.field<&clBestScoreLocator::txtBestScore>("txtBestScore").field<&clBestScoreLocator::faderText>("faderText");
}

void clBestScoreLocator::onStart() {
  isActive = false;
  // Starts faded out, so the first FadeIn has a hidden text to bring up.
  if (clMenuColorFader* f = faderText.get()) f->SetFadedOut();
  node().setActive(false);
}

void clBestScoreLocator::Activate(vr::SceneNode* t) {
  if (clEngine::tutorialModeActive || !t) return;
  node().setPosition(t->position());
  node().setRotation(t->rotation());
  node().translate({0, cRISE, 0}, true);
  // Calling again while the text is up moves it and restarts the full showing time.
  elapsedTime = 0;
  node().setActive(true);
  if (clMenuColorFader* f = faderText.get()) f->FadeIn(false);
  isActive = true;
}

void clBestScoreLocator::onUpdate() {
  if (!isActive) return;
  elapsedTime += vr::Time::deltaTime();
  if (elapsedTime > cSHOW_TIME) {
    node().setActive(false);
    isActive = false;
  }
}
