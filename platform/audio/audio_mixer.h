#pragma once
// The software mixer behind every AudioChannel: resamples each playing voice to the device
// rate with its own pitch and sums them. Internal to the audio service; game code uses
// AudioDevice and AudioChannel.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_stream.h"

namespace vr {

// What the audio thread reads of one channel. Fields that change during play are atomics so
// the main thread may set them while the audio thread runs; `clip` and starting or stopping
// change only under Mixer::mutex().
struct Voice {
  AudioClip clip;                    // under the mixer lock
  std::unique_ptr<ClipStream> stream;  // the decoder of a streamed clip; under the mixer lock
  std::atomic<bool> running{false};  // the audio thread advances it
  std::atomic<bool> ended{false};    // set by the audio thread when a non-looping clip ran out
  std::atomic<bool> loop{false};
  std::atomic<float> volume{1.f};
  std::atomic<float> pitch{1.f};
  std::atomic<double> position{0.0};  // in clip frames

  // Main thread only.
  enum class Phase { Stopped, Waiting, Playing, Paused };
  Phase phase = Phase::Stopped;
  bool pausedWhileWaiting = false;
  double delayLeft = 0.0;   // seconds of game time until a delayed start
  int64_t startSample = 0;  // where the next play begins, in clip frames
};

class Mixer {
 public:
  // Output rate in frames per second (stereo, 16-bit); maxFrames is the largest block mixed at once.
  Mixer(int outputRate, int maxFrames);
  int outputRate() const { return rate_; }
  // Held by the main thread around starting, stopping and clip changes.
  std::mutex& mutex() { return mutex_; }
  // Adds or removes a voice; main thread; the voice must stay alive while added.
  void add(Voice* v);
  void remove(Voice* v);
  // Whether a device pulls audio from this mixer; with none, plays are refused.
  void setLive(bool live) { live_.store(live); }
  bool live() const { return live_.load(); }
  // Starts `v` at its start sample (caller holds mutex()); refused when not live.
  void startLocked(Voice& v);
  // Counts down delayed starts and settles voices that ended. Main thread, once per frame.
  void update(double dt);
  // Stops every voice and refuses new plays (the device is closing). Main thread.
  void shutdown();
  // Fills `frames` stereo 16-bit frames. Audio thread; never allocates.
  void mix(int16_t* out, int frames);

 private:
  void mixVoice(Voice& v, float* acc, int frames);
  void mixStreamedVoice(Voice& v, float* acc, int frames);
  int rate_;
  std::mutex mutex_;
  std::vector<Voice*> voices_;
  std::vector<float> acc_;
  std::atomic<bool> live_{false};
};

}  // namespace vr
