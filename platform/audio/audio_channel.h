#pragma once
// One slot of a fixed pool of audio channels. Create the pool once after the AudioDevice;
// every member is main thread only. The device's update(dt) drives delayed starts.
//
// Playing state: isPlaying() is true from play() (or playDelayed(), while it waits) until the
// clip runs out or stop(); a paused channel reads as NOT playing, so a pool that looks for a
// channel that is not playing may take a paused one (isPaused() tells them apart).
#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"

namespace vr {

class AudioDevice;
class Mixer;
struct Voice;

class AudioChannel {
 public:
  // Joins `device`'s mixer. The channel may outlive the device; it is then silent and idle.
  explicit AudioChannel(AudioDevice& device);
  ~AudioChannel();
  AudioChannel(AudioChannel&&) noexcept;
  AudioChannel& operator=(AudioChannel&&) noexcept;
  AudioChannel(const AudioChannel&) = delete;
  AudioChannel& operator=(const AudioChannel&) = delete;

  // Sets the clip (an empty clip clears it); stops the channel and resets the start sample to 0.
  void setClip(AudioClip clip);
  // The clip set last (empty when none).
  const AudioClip& clip() const;
  // Looping restarts the clip at frame 0 when it ends; may change while playing.
  void setLoop(bool loop);
  bool loop() const;
  // Linear gain, clamped to 0..1 (NaN reads as 0); takes effect within one mix block.
  void setVolume(float volume);
  float volume() const;
  // Playback rate: 1 is normal, 2 an octave up and twice as fast. Clamped to 0.01..10
  // (values <= 0 or NaN give 1); may change while playing.
  void setPitch(float pitch);
  float pitch() const;
  // Frame of the clip where play() starts (clamped to the clip); while playing or paused it
  // also seeks there at once.
  void setStartSample(int64_t sample);
  int64_t startSample() const;

  // Plays from the start sample; restarts if playing; resumes where it was if paused.
  void play();
  // Plays after `seconds` of game time (counted by AudioDevice::update); <= 0 plays at once.
  void playDelayed(float seconds);
  // Holds the position (or the remaining delay); no effect unless playing or waiting.
  void pause();
  // Continues from where pause() held it; no effect unless paused.
  void unpause();
  // Stops; the next play() starts from the start sample again. Keeps the clip.
  void stop();

  // Playing or waiting for a delayed start; false when paused, stopped or ended (see above).
  bool isPlaying() const;
  // Paused by pause() and not yet resumed, stopped or given a new clip.
  bool isPaused() const;
  // Current position in seconds of the clip (advances pitch times faster than real time);
  // when stopped or waiting: the start sample in seconds.
  double positionSeconds() const;

 private:
  std::shared_ptr<Mixer> mixer_;
  std::unique_ptr<Voice> voice_;
};

}  // namespace vr
