/*
 * Each update asks the installed callback about the screen; a true answer shifts the node and
 * disables the behaviour, so the shift is not repeated.
 */
#include "services/ads_cover.h"

#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"

void clAdsCover::declare(vr::TypeBuilder<clAdsCover>& t) {
  t.field<&clAdsCover::adsCover>("adsCover");
  t.field<&clAdsCover::elapsedTime>("elapsedTime");
}

void clAdsCover::onUpdate() {
  if (pIsTallScreen && pIsTallScreen()) {
    if (vr::SceneNode* n = adsCover.get()) n->translate(vr::Vec3(0, -0.75f, 0), true);
    setEnabled(false);
  }
  elapsedTime += vr::Time::deltaTime();
  if (elapsedTime > 1.0f) setEnabled(false);
}
