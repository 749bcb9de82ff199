/*
 * Controls one Voice that the mixer also holds by address. Phase changes, clip swaps and seeks are
 * made under the mixer's mutex, while loop, volume and pitch are stored singly without it. The
 * phase says what the caller asked for, `running` whether the voice should advance and `ended`
 * whether it ran out, so the state queries combine phase and `ended`.
 */
#include "platform/audio/audio_channel.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mixer.h"

namespace vr {

using Phase = Voice::Phase;

AudioChannel::AudioChannel(AudioDevice& device) : mixer_(device.mixer()), voice_(std::make_unique<Voice>()) {
  mixer_->add(voice_.get());
}

AudioChannel::~AudioChannel() {
  // The mixer has to drop the pointer before the voice is freed. Both members are null after a
  // move, hence the test.
  if (mixer_ && voice_) mixer_->remove(voice_.get());
}

AudioChannel::AudioChannel(AudioChannel&&) noexcept = default;

AudioChannel& AudioChannel::operator=(AudioChannel&& o) noexcept {
  if (this != &o) {
    // The voice being replaced is still registered, so it is removed before the assignment below
    // frees it. The incoming voice keeps its address and its registration.
    if (mixer_ && voice_) mixer_->remove(voice_.get());
    mixer_ = std::move(o.mixer_);
    voice_ = std::move(o.voice_);
  }
  return *this;
}

void AudioChannel::setClip(AudioClip clip) {
  // A streamed clip gets its own decoder, opened here (it allocates) rather than on the audio thread.
  std::unique_ptr<ClipStream> stream = clip.streamed() ? std::make_unique<ClipStream>(clip) : nullptr;
  std::lock_guard lock(mixer_->mutex());
  // The channel ends up stopped at sample 0 and needs a new play(); loop, volume and pitch carry
  // over to the new clip.
  voice_->running.store(false);
  voice_->ended.store(false);
  voice_->phase = Phase::Stopped;
  voice_->pausedWhileWaiting = false;
  voice_->startSample = 0;
  voice_->position.store(0.0);
  voice_->clip = std::move(clip);  // the old clip may be freed here, never on the audio thread
  voice_->stream.swap(stream);      // the old decoder is closed when `stream` goes, after the unlock
}

const AudioClip& AudioChannel::clip() const { return voice_->clip; }

void AudioChannel::setLoop(bool loop) { voice_->loop.store(loop); }
bool AudioChannel::loop() const { return voice_->loop.load(); }

void AudioChannel::setVolume(float volume) {
  // NaN is tested first because clamp would pass it through.
  voice_->volume.store(std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f));
}
float AudioChannel::volume() const { return voice_->volume.load(); }

void AudioChannel::setPitch(float pitch) {
  // The negated test also catches NaN: NaN, 0 and negatives become 1, while 20 becomes 10.
  voice_->pitch.store(!(pitch > 0.f) ? 1.f : std::clamp(pitch, 0.01f, 10.f));
}
float AudioChannel::pitch() const { return voice_->pitch.load(); }

void AudioChannel::setStartSample(int64_t sample) {
  std::lock_guard lock(mixer_->mutex());
  // The inner max keeps the upper bound from falling below 0, which clamp requires.
  voice_->startSample = std::clamp<int64_t>(sample, 0, std::max<int64_t>(voice_->clip.sampleCount(), 0));
  // A playing voice, or one paused in mid-clip, seeks at once; a playing one that had ended runs
  // again. When stopped or waiting, only the start sample is stored.
  if (voice_->phase == Phase::Playing || (voice_->phase == Phase::Paused && !voice_->pausedWhileWaiting)) {
    voice_->ended.store(false);
    voice_->position.store(static_cast<double>(voice_->startSample));
    if (voice_->phase == Phase::Playing) voice_->running.store(true);
  }
}
int64_t AudioChannel::startSample() const { return voice_->startSample; }

void AudioChannel::play() {
  if (voice_->phase == Phase::Paused) {
    // unpause() locks the mutex itself, so it is called before the lock is taken here.
    unpause();
    return;
  }
  std::lock_guard lock(mixer_->mutex());
  mixer_->startLocked(*voice_);
}

void AudioChannel::playDelayed(float seconds) {
  if (!(seconds > 0.f)) {
    // Without stop(), play() would resume a paused channel where it was instead of starting
    // afresh.
    stop();
    play();
    return;
  }
  std::lock_guard lock(mixer_->mutex());
  voice_->running.store(false);
  voice_->ended.store(false);
  voice_->pausedWhileWaiting = false;
  voice_->delayLeft = seconds;
  voice_->phase = voice_->clip && mixer_->live() ? Phase::Waiting : Phase::Stopped;
}

void AudioChannel::pause() {
  std::lock_guard lock(mixer_->mutex());
  if (voice_->phase == Phase::Waiting) {
    voice_->phase = Phase::Paused;
    // Remembers that the delay was still running, so unpause() goes back to Waiting with delayLeft
    // as it was.
    voice_->pausedWhileWaiting = true;
  } else if (voice_->phase == Phase::Playing && !voice_->ended.load()) {
    voice_->running.store(false);  // under the lock: the position cannot move after this
    voice_->phase = Phase::Paused;
    voice_->pausedWhileWaiting = false;
  }
}

void AudioChannel::unpause() {
  std::lock_guard lock(mixer_->mutex());
  if (voice_->phase != Phase::Paused) return;
  if (voice_->pausedWhileWaiting) {
    voice_->phase = Phase::Waiting;
  } else {
    // If the mixer is no longer live, the channel becomes stopped rather than claiming to play.
    voice_->running.store(mixer_->live());
    voice_->phase = mixer_->live() ? Phase::Playing : Phase::Stopped;
  }
  voice_->pausedWhileWaiting = false;
}

void AudioChannel::stop() {
  std::lock_guard lock(mixer_->mutex());
  voice_->running.store(false);
  voice_->ended.store(false);
  voice_->phase = Phase::Stopped;
  voice_->pausedWhileWaiting = false;
}

bool AudioChannel::isPlaying() const {
  return voice_->phase == Phase::Waiting || (voice_->phase == Phase::Playing && !voice_->ended.load());
}

bool AudioChannel::isPaused() const { return voice_->phase == Phase::Paused; }

double AudioChannel::positionSeconds() const {
  const int rate = voice_->clip.frequency();
  if (rate <= 0) return 0.0;
  const bool active = (voice_->phase == Phase::Playing && !voice_->ended.load()) ||
                      (voice_->phase == Phase::Paused && !voice_->pausedWhileWaiting);
  // When the channel is stopped, ended or waiting, the start sample is reported: 22050 at 44100 Hz
  // gives 0.5. This is why stop() need not reset the position.
  const double frames = active ? voice_->position.load() : static_cast<double>(voice_->startSample);
  return frames / rate;
}

}  // namespace vr
