/*
 * Adds the component types of the race effects to the global type registry, after the toolkit
 * types that one of them relies on.
 */
#include "ui/register_toolkit_types.h"
#include "platform/templates/type_registry.h"
#include "race/effects/animation_event_relay.h"
#include "race/effects/auto_destruct_particle_system.h"
#include "race/effects/effect_pool.h"
#include "race/effects/game_fx.h"
#include "race/effects/manual_trail.h"
#include "race/effects/text_particle.h"
#include "race/register_types.h"

void registerEffectTypes() {
  // Text particles fade through the toolkit's colour fader.
  registerToolkitTypes();
  // Held by reference, so the adds reach the shared registry.
  auto& r = vr::TypeRegistry::global();
  r.add<clGameFx>();
  r.add<clAutoDestructParticleSystem>();
  r.add<clEffectPool>();
  r.add<clManualTrail>();
  r.add<clTextParticle>();
  r.add<clAnimationEventRelay>();
}
