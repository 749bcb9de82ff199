/*
 * Watches a set of particle systems and, if autoDestruct is set, removes the node once they have
 * all finished. onCreate fills and starts the records, onLateUpdate polls them, and the two
 * KillLoop forms bring endless effects to an end. The finished node is offered to its pool first
 * and destroyed only if there is no pool or the pool declines it.
 */
#include "race/effects/auto_destruct_particle_system.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/particles/particle_system.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "race/effects/effect_pool.h"

namespace {
float now() { return float(vr::Time::time()); }
}  // namespace

void clParticleData::declareFields(vr::RecordFields<clParticleData>& f) {
  f.add<&clParticleData::particleSystem>("particleSystem");
  f.add<&clParticleData::autoDestruct>("autoDestruct");
  f.add<&clParticleData::lifeTime>("lifeTime");
}

// Time for one pass, from the start delay until the last particle is gone: duration 2, lifetimes 1
// and 1.5 and delay 0.5 give 4 seconds.
float clParticleData::mRunTime(const vr::ParticleSystem& ps) {
  return ps.duration + std::max(ps.startLifetime, ps.startLifetimeMax) + ps.startDelay;
}

void clParticleData::Init() {
  isDead = taggedForDestruction = forceTimeToLive = false;
  const vr::ParticleSystem* ps = particleSystem.get();
  if (!ps) {
    isDead = true;
    vr::logLine("Warning: No Particle System Attached! System Disabled.");
    return;
  }
  estimatedAutoDestructLifeTime = now() + mRunTime(*ps);
}

bool clParticleData::Process() {
  if (isDead) return false;
  vr::ParticleSystem* ps = particleSystem.get();
  if (!ps) {
    isDead = true;
    return false;
  }
  const float t = now();
  bool alive;
  if (forceTimeToLive)
    alive = t < deathTagTimeStamp + lifeTime;
  else
    alive = !autoDestruct || estimatedAutoDestructLifeTime >= t;
  if (alive) return true;
  isDead = true;
  ps->emissionEnabled = false;
  return false;
}

// Stops new particles and lets the live ones run out, with the end time counted afresh from now.
// Only the first KillLoop of either form takes effect, as both test taggedForDestruction.
void clParticleData::KillLoop() {
  vr::ParticleSystem* ps = particleSystem.get();
  if (taggedForDestruction || !ps) return;
  taggedForDestruction = true;
  ps->looping = false;
  ps->emissionRate = 0;
  autoDestruct = true;
  estimatedAutoDestructLifeTime = now() + mRunTime(*ps);
}

// Leaves looping and emission as they are; Process cuts the emission when the given time is over.
void clParticleData::KillLoop(float timeToLive) {
  if (taggedForDestruction) return;
  lifeTime = timeToLive;
  taggedForDestruction = true;
  deathTagTimeStamp = now();
  autoDestruct = true;
  forceTimeToLive = true;
}

void clAutoDestructParticleSystem::declare(vr::TypeBuilder<clAutoDestructParticleSystem>& t) {
  t.field<&clAutoDestructParticleSystem::autoDestruct>("autoDestruct")
      .field<&clAutoDestructParticleSystem::overrideLayer>("overrideLayer")
      .field<&clAutoDestructParticleSystem::sortingLayerName>("sortingLayerName")
      .field<&clAutoDestructParticleSystem::particles>("particles");
}

void clAutoDestructParticleSystem::onCreate() {
  if (particles.empty()) {
    std::vector<vr::ParticleSystem*> found;
    node().getComponentsInChildren<vr::ParticleSystem>(found, true);
    for (vr::ParticleSystem* ps : found) {
      clParticleData d;
      d.particleSystem = ps;
      // A looping system does not end by itself, so its record stays alive until a KillLoop call
      // sets autoDestruct.
      d.autoDestruct = !ps->looping;
      particles.push_back(d);
    }
  }
  for (clParticleData& d : particles) d.Init();
}

void clAutoDestructParticleSystem::onLateUpdate() {
  bool anyAlive = false;
  // Every record must be processed, without stopping at the first live one, because Process also
  // switches off the emission of those that expire.
  for (clParticleData& d : particles)
    if (d.Process()) anyAlive = true;
  if (!autoDestruct || anyAlive || node().isDestroying()) return;
  clEffectPool* p = pool.get();
  if (!p || !p->Return(*this)) node().world().destroy(&node());
}

void clAutoDestructParticleSystem::KillLoop() {
  for (clParticleData& d : particles) d.KillLoop();
}

void clAutoDestructParticleSystem::KillLoop(float timeToLive) {
  for (clParticleData& d : particles) d.KillLoop(timeToLive);
}
