/*
 * Ties a channel to one use of the shared output, taken on construction and dropped on
 * destruction.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_output.h"
#include "platform/templates/type_registry.h"

namespace vr {

AudioSource::AudioSource() : channel_(AudioOutput::acquire()) {}

AudioSource::~AudioSource() {
  channel_.stop();
  channel_.setClip({});
  // channel_ is destroyed only after this body, so it can briefly outlive the device.
  AudioOutput::release();
}

void AudioSource::declare(TypeBuilder<AudioSource>& t) {
  t.field<&AudioSource::volume_>("volume");
  t.field<&AudioSource::loop_>("loop");
}

AudioChannel& AudioSource::channel() {
  // Applied once, so later changes made through the channel are kept.
  if (!applied_) {
    applied_ = true;
    channel_.setVolume(volume_);
    channel_.setLoop(loop_);
  }
  return channel_;
}

void registerAudioTypes() { TypeRegistry::global().add<AudioSource>(); }

}  // namespace vr
