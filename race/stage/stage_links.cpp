/*
 * Answers the stage's questions about the race by reading class-wide state and registered
 * references at each call. Nothing is cached here, so a replaced engine or camera is picked up by
 * the next call. Director lookups all go through maestro(), which yields null when either the
 * engine or its director is absent.
 */
#include "race/stage/stage_links.h"

#include "platform/camera/camera.h"
#include "platform/scene/scene_node.h"
#include "progress/profile_manager.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "core/game_refs.h"

namespace stage_links {

bool gameIsLive() { return clEngine::gameIsLive; }
float scrollFactor() { return clEngine::scrollFactor; }
static clMaestro* maestro() {
  clEngine* e = clEngine::instance();
  return e ? e->maestro.get() : nullptr;
}
// True means that a director was there to be told.
bool raceEnded() {
  clMaestro* m = maestro();
  if (m) m->EventRaceEnded();
  return m != nullptr;
}
bool killAtY(float& out) {
  clMaestro* m = maestro();
  if (m) out = m->killAtY;
  return m != nullptr;
}

clMainCamera* raceCamera() { return clGameRefs::pMainCamera.script(); }

vr::SceneNode* raceCameraNode() {
  // A registered camera node already being destroyed is passed over for the main camera.
  if (vr::SceneNode* n = clGameRefs::pMainCamera.object(); n && !n->isDestroying()) return n;
  if (vr::Camera* c = vr::Camera::main()) return &c->node();
  return nullptr;
}

vr::Vec3 playerPosition() { return clJumper::staticPlayerPosition; }

int32_t playerLevel() {
  clProfileManager* p = clGameRefs::pProfileManager.get();
  return p ? p->mGetLevel() : 0;
}

}  // namespace stage_links
