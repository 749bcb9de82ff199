#include "platform/loop/engine.h"

namespace vr {

// One line per standard system; each module adds its own here.
void installDefaultSystems(Engine& engine, const EngineConfig& config) {
  (void)engine;
  (void)config;
}

}  // namespace vr
