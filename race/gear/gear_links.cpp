/*
 * Answers the gear's questions by forwarding them to the camera, idle manager, interface and
 * effects hub, each looked up anew on every call. When a collaborator is absent, the call returns
 * a neutral value or does nothing, so callers need no checks of their own.
 */
#include "race/gear/gear_links.h"

#include "platform/camera/camera.h"
#include "platform/scene/scene_node.h"
#include "progress/idle_manager.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/effects/game_fx.h"
#include "race/interface/interface.h"
#include "core/game_refs.h"

namespace gear_links {

namespace {
void setLayerDeep(vr::SceneNode& n, int aLayer) {
  n.setLayer(aLayer);
  for (vr::SceneNode* c : n.children()) setLayerDeep(*c, aLayer);
}
}  // namespace


bool mainCameraZ(float& out) {
  const vr::SceneNode* n = clGameRefs::pMainCamera.object();
  // A camera node already being destroyed counts as absent, and the main camera is tried instead.
  if (!n || n->isDestroying()) {
    const vr::Camera* c = vr::Camera::main();
    n = c ? &c->node() : nullptr;
  }
  // On failure `out` is left untouched, so callers must test the result or preset it.
  if (!n) return false;
  out = n->position().z;
  return true;
}

float strengthForCurrentLevel() {
  const clIdleManager* m = clIdleManager::GetInstance();
  return m ? m->GetStrengthForCurrentLevel() : 0.f;
}

float damageMultiplierForCurrentLevel() {
  const clIdleManager* m = clIdleManager::GetInstance();
  // 1 leaves a multiplied value unchanged.
  return m ? m->GetDamageMultiplierForCurrentLevel() : 1.f;
}

float healthMultiplierForCurrentLevel() {
  const clIdleManager* m = clIdleManager::GetInstance();
  return m ? m->GetHealthMultiplierForCurrentLevel() : 1.f;
}

void overlayTrail(vr::Vec3 aWorldOrigin, vr::Vec3 aOverlayDestination) {
  if (clInterface* i = clInterface::instance.get()) i->RequestGoto(aWorldOrigin, aOverlayDestination);
}

void flashOnLayer(const char* aParticle, vr::Vec3 aPosition, int aLayer) {
  // The layer is set on the clone's whole subtree, since the effect's children are drawn too.
  if (vr::SceneNode* fx = clGameFx::FireParticle(aParticle, aPosition)) setLayerDeep(*fx, aLayer);
}

}  // namespace gear_links
