/*
 * Fills an engine with its standard systems and registers the text and particle types.
 */
#include "platform/device/device_events.h"
#include "platform/input/input_system.h"
#include "platform/loop/engine.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/text/text_label.h"

namespace vr {

// One line per standard system; each module adds its own here.
void installDefaultSystems(Engine& engine, const EngineConfig& config) {
  // Added first: the engine steps systems in the order added, so input is applied before the
  // frameBegin of the others.
  engine.addSystem(std::make_unique<InputSystem>());
  engine.addSystem(std::make_unique<DeviceEventSystem>());
  engine.addSystem(std::make_unique<PhysicsSystem>());
  installRenderSystem(engine);
  registerTextTypes();
  registerParticleTypes();
  (void)engine;
  (void)config;
}

}  // namespace vr
