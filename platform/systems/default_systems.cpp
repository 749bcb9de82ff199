/*
 * Fills an engine with its standard systems, passing ownership of each through a unique_ptr, then
 * registers the component types of further modules. Moving an addSystem line changes which system
 * runs first within a frame. The config parameter is unnamed because nothing here reads it.
 */
#include "platform/systems/default_systems.h"

#include <memory>

#include "platform/anim/animator.h"
#include "platform/audio/audio_system.h"
#include "platform/device/device_events.h"
#include "platform/input/input_system.h"
#include "platform/loop/engine.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/render_system.h"
#include "platform/text/text_label.h"
#include "platform/video/video_player_component.h"
#include "platform/web/web_system.h"

namespace vr {

// One line per standard system, in stepping order; each module adds its own here.
void installDefaultSystems(Engine& engine, const EngineConfig&) {
  engine.addSystem(std::make_unique<InputSystem>());
  engine.addSystem(std::make_unique<DeviceEventSystem>());
  engine.addSystem(std::make_unique<AudioSystem>());
  engine.addSystem(std::make_unique<WebSystem>());
  engine.addSystem(std::make_unique<PhysicsSystem>());
  // Rendering is added through its module's own function, and its place after physics is part of
  // the stepping order.
  installRenderSystem(engine);
  registerTextTypes();
  registerParticleTypes();
  registerVideoTypes();
  registerAnimationTypes();
}

}  // namespace vr
