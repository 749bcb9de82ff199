#pragma once
// An audio-output component: one channel of the shared audio output, placed on a node by a
// template. Its fields set the channel's starting volume and loop flag; everything else goes
// through channel(). Main thread only.
#include "platform/audio/audio_channel.h"
#include "platform/scene/component.h"

namespace vr {

template <class T>
class TypeBuilder;

class AudioSource : public Component {
  VR_TYPE(AudioSource, Component)

 public:
  // Takes a channel of the shared output (opening it if this is the first source).
  AudioSource();
  ~AudioSource() override;

  // The channel; the first call applies the template's volume and loop flag to it.
  AudioChannel& channel();
  const AudioChannel& channel() const { return channel_; }

  static void declare(TypeBuilder<AudioSource>& t);

 private:
  float volume_ = 1.f;
  bool loop_ = false;
  bool applied_ = false;
  AudioChannel channel_;
};

// Adds AudioSource to the type registry. Idempotent.
void registerAudioTypes();

}  // namespace vr
