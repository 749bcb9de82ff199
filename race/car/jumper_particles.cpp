// The car's particle firing: "Particles/PAR_" + the effect's name, from the race's effect pool
// (else cloned), named after it.
#include "platform/particles/particle_system.h"
#include "platform/scene/scene_node.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/effects/auto_destruct_particle_system.h"
#include "race/effects/effect_pool.h"

namespace {
// Null while no race engine exists; the world-space effects then ask for a clone with a null
// parent.
vr::SceneNode* engineNode() {
  clEngine* e = clEngine::instance();
  return e ? &e->node() : nullptr;
}
}  // namespace

vr::SceneNode* clJumper::cloneParticle(std::string_view aParticle, vr::SceneNode* parent, vr::Vec3 worldPos) {
  // A missing effect is no fault: nothing happens and nothing is logged.
  return clEffectPool::Fire(aParticle, parent, worldPos);
}

// aPosition has two meanings. With aLocal false it is a world position and the parent arguments
// are ignored. With aLocal true it is an offset from the parent, which is parentTransf or, when
// that is null, the car.
void clJumper::mFireParticle(std::string_view aParticle, vr::Vec3 aPosition, bool aLocal, bool doParent,
                             vr::SceneNode* parentTransf) {
  if (!aLocal) {
    cloneParticle(aParticle, engineNode(), aPosition);
    return;
  }
  vr::SceneNode* parent = doParent ? (parentTransf ? parentTransf : &node()) : nullptr;
  // The clone is first fired with the offset as its world position, then corrected here. For an
  // unrotated, unscaled parent at (3, 0, 20), an offset of (0, 1, 0) ends at (3, 1, 20).
  if (vr::SceneNode* clone = cloneParticle(aParticle, parent, aPosition)) clone->setLocalPosition(aPosition);
}

// Tints only the first particle system in the effect's list. An effect without that component, or
// with an empty list, still plays in its own colours.
void clJumper::mFireParticle(std::string_view aParticle, vr::Vec3 aPosition, vr::Rgba32 theColor) {
  vr::SceneNode* clone = cloneParticle(aParticle, engineNode(), aPosition);
  if (!clone) return;
  auto* fx = clone->getComponent<clAutoDestructParticleSystem>();
  if (!fx || fx->particles.empty()) return;
  if (vr::ParticleSystem* ps = fx->particles[0].particleSystem.get()) ps->startColor = theColor.toRgba();
}

// Parented to the car body, so the effect moves along with it; without a body nothing is fired.
void clJumper::mFireFeverParticle(std::string_view aParticle) {
  vr::SceneNode* mesh = theMesh.get();
  if (!mesh) return;
  cloneParticle(aParticle, mesh, mesh->position());
}
