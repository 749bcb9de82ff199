/*
 * Turns the listed bricks into free bodies and throws them outward from the car's position, read
 * once per call.
 */
#include "race/stage/start_platform_exploder.h"

#include "race/stage/stage_links.h"

void clStartPlatformExploder::declare(vr::TypeBuilder<clStartPlatformExploder>& t) {
  t.field<&clStartPlatformExploder::bricks>("bricks");
}

void clStartPlatformExploder::Detonate() {
  const vr::Vec3 from = stage_links::playerPosition();
  for (const vr::Ref<vr::RigidBody>& b : bricks) {
    if (!b) continue;
    // A kinematic body does not respond to forces, so this comes before the push.
    b->isKinematic = false;
    b->addExplosionForce(cEXPLOSION_FORCE, from, cEXPLOSION_RADIUS);
  }
}
