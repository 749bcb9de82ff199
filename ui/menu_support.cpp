/*
 * Looks up the cameras on each call instead of caching them, so callers get whichever one is
 * registered at that moment.
 */
#include "ui/menu_support.h"

#include "platform/camera/camera.h"
#include "platform/loop/time.h"
#include "platform/scene/world.h"
#include "core/game_refs.h"

float clMenuSupport::frameStep() {
  // Only a scale of exactly 0 counts as paused; slow motion still uses the frame time.
  return vr::Time::timeScale() == 0 ? cPAUSED_STEP : vr::Time::deltaTime();
}

vr::Camera* clMenuSupport::menuCamera() {
  if (vr::SceneNode* n = clGameRefs::pMenuCamera.object())
    if (vr::Camera* c = n->getComponent<vr::Camera>()) return c;
  vr::World* w = vr::World::current();
  if (!w) return nullptr;
  vr::SceneNode* n = w->findByName("MenuCamera");
  return n ? n->getComponent<vr::Camera>() : nullptr;
}

vr::Camera* clMenuSupport::raceCamera() {
  if (vr::SceneNode* n = clGameRefs::pMainCamera.object())
    if (vr::Camera* c = n->getComponent<vr::Camera>()) return c;
  return vr::Camera::main();
}

bool clMenuSupport::tallScreen() {
  const vr::Camera* c = raceCamera();
  if (!c) return false;
  const float ar = c->aspect();
  // A 1080 by 2340 screen gives 0.4615 and passes; 9:16 gives 0.5625 and fails.
  return ar >= 0.46f && ar <= 0.5f;
}
