#pragma once
// The audio service of the frame loop: at the start of every frame, before any behaviour
// reads a channel, it advances the shared audio output by the scaled frame time (delayed
// starts count down in game time, channels whose clip ended settle). Nothing happens while
// no AudioSource holds the output. Game code never steps the output itself.
#include "platform/loop/engine_system.h"

namespace vr {

class AudioSystem final : public EngineSystem {
 public:
  // Registers the audio component types, so templates with AudioSource load under any engine.
  AudioSystem();
  void frameBegin() override;
};

}  // namespace vr
