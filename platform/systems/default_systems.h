#pragma once
// The engine's standard systems, in the order they are stepped: input, device callbacks,
// audio, web, physics, rendering (headless until a window gives it a device); and the
// component types of the modules without a system (text, particles).
namespace vr {

class Engine;
struct EngineConfig;

// Adds the standard systems to `engine` and registers their types. The engine's constructor
// calls it unless config.installDefaultSystems is false; call it at most once per engine.
void installDefaultSystems(Engine& engine, const EngineConfig& config);

}  // namespace vr
