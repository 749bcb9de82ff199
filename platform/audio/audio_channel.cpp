/*
 * Each channel owns one Voice and steers it through the Mixer shared with the device. Loop, volume
 * and pitch are atomics stored straight into the voice, while clip changes, starts, stops and
 * seeks go through the mixer's command queue. A delayed start lives only in the voice's phase and
 * delayLeft until the mixer's update counts it down.
 */
#include "platform/audio/audio_channel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"

namespace vr {

using Phase = Voice::Phase;

AudioChannel::AudioChannel(AudioDevice& device) : mixer_(device.mixer()), voice_(std::make_unique<Voice>()) {
  mixer_->add(voice_.get());
}

AudioChannel::~AudioChannel() {
  // A moved-from channel has null pointers and skips this. The mixer takes ownership because the
  // audio thread may still be reading the voice.
  if (mixer_ && voice_) mixer_->remove(std::move(voice_));
}

AudioChannel::AudioChannel(AudioChannel&&) noexcept = default;

AudioChannel& AudioChannel::operator=(AudioChannel&& o) noexcept {
  if (this != &o) {
    // The old voice must leave the old mixer before mixer_ is replaced.
    if (mixer_ && voice_) mixer_->remove(std::move(voice_));
    mixer_ = std::move(o.mixer_);
    voice_ = std::move(o.voice_);
  }
  return *this;
}

void AudioChannel::setClip(AudioClip clip) { mixer_->setClip(*voice_, std::move(clip)); }

const AudioClip& AudioChannel::clip() const { return voice_->clip; }

void AudioChannel::setLoop(bool loop) { voice_->loop.store(loop); }
bool AudioChannel::loop() const { return voice_->loop.load(); }

void AudioChannel::setVolume(float volume) {
  // NaN is tested first because clamp would let it through.
  voice_->volume.store(std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f));
}
float AudioChannel::volume() const { return voice_->volume.load(); }

void AudioChannel::setPitch(float pitch) {
  // The negated test also catches NaN: -2 gives 1, while 0.001 gives 0.01.
  voice_->pitch.store(!(pitch > 0.f) ? 1.f : std::clamp(pitch, 0.01f, 10.f));
}
float AudioChannel::pitch() const { return voice_->pitch.load(); }

void AudioChannel::setStartSample(int64_t sample) {
  voice_->startSample = std::clamp<int64_t>(sample, 0, std::max<int64_t>(voice_->clip.sampleCount(), 0));
  // A delay paused while waiting has nothing to seek; start() reads startSample later.
  if (voice_->phase == Phase::Playing || (voice_->phase == Phase::Paused && !voice_->pausedWhileWaiting))
    mixer_->seek(*voice_);
}
int64_t AudioChannel::startSample() const { return voice_->startSample; }

void AudioChannel::play() {
  if (voice_->phase == Phase::Paused) {
    unpause();
    return;
  }
  mixer_->start(*voice_);
}

void AudioChannel::playDelayed(float seconds) {
  if (!(seconds > 0.f)) {
    // Without this stop, play() would resume a paused channel where it was held.
    stop();
    play();
    return;
  }
  // Must come before the phase is set, since stop() sets Stopped.
  mixer_->stop(*voice_);
  voice_->delayLeft = seconds;
  voice_->phase = voice_->clip && mixer_->live() ? Phase::Waiting : Phase::Stopped;
}

void AudioChannel::pause() {
  if (voice_->phase == Phase::Waiting) {
    // The countdown only touches Waiting voices, so delayLeft keeps its value.
    voice_->phase = Phase::Paused;
    voice_->pausedWhileWaiting = true;
  } else if (voice_->phase == Phase::Playing && !mixer_->ended(*voice_)) {
    mixer_->pause(*voice_);
  }
}

void AudioChannel::unpause() {
  if (voice_->phase != Phase::Paused) return;
  if (voice_->pausedWhileWaiting) {
    voice_->phase = Phase::Waiting;
    voice_->pausedWhileWaiting = false;
  } else {
    mixer_->resume(*voice_);
  }
}

void AudioChannel::stop() { mixer_->stop(*voice_); }

bool AudioChannel::isPlaying() const {
  // The phase stays Playing until the next update, so ended() is asked too.
  return voice_->phase == Phase::Waiting || (voice_->phase == Phase::Playing && !mixer_->ended(*voice_));
}

bool AudioChannel::isPaused() const { return voice_->phase == Phase::Paused; }

double AudioChannel::positionSeconds() const {
  const int rate = voice_->clip.frequency();
  if (rate <= 0) return 0.0;
  const bool active = (voice_->phase == Phase::Playing && !mixer_->ended(*voice_)) ||
                      (voice_->phase == Phase::Paused && !voice_->pausedWhileWaiting);
  const double frames = active ? mixer_->position(*voice_) : static_cast<double>(voice_->startSample);
  return frames / rate;
}

}  // namespace vr
