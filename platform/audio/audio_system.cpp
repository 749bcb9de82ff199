/*
 * Registers the audio types on construction, then passes each frame's delta time to the shared
 * output.
 */
#include "platform/audio/audio_system.h"

#include "platform/audio/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/time.h"

namespace vr {

AudioSystem::AudioSystem() { registerAudioTypes(); }

void AudioSystem::frameBegin() { AudioOutput::update(Time::deltaTime()); }

}  // namespace vr
