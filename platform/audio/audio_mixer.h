#pragma once
// The software mixer behind every AudioChannel: resamples each playing voice to the device
// rate with its own pitch and sums them. Internal to the audio service; game code uses
// AudioDevice and AudioChannel.
//
// Threads: the main thread changes voices only through the Mixer's calls, which hand commands
// to the audio thread through a queue; the audio thread applies them at the start of each
// mix() and never waits on the main thread. Clips and voices the audio thread may still read
// are freed on the main thread once it has moved past the command that let them go. While no
// device pulls audio (not live), the main thread applies commands itself.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_stream.h"
#include "platform/base/spsc_queue.h"

namespace vr {

// A clip with the decoder of a streamed one, as the audio thread reads it.
struct ClipHold {
  AudioClip clip;
  std::unique_ptr<ClipStream> stream;
};

// One channel's state. Fields are grouped by the thread that writes them.
struct Voice {
  // Main thread only.
  enum class Phase { Stopped, Waiting, Playing, Paused };
  AudioClip clip;  // the clip set last
  Phase phase = Phase::Stopped;
  bool pausedWhileWaiting = false;
  double delayLeft = 0.0;   // seconds of game time until a delayed start
  int64_t startSample = 0;  // where the next play begins, in clip frames
  uint32_t run = 0;         // numbers the starts; the audio thread reports which one ran out
  uint64_t settledAt = 0;   // the command after which `position` and `endedRun` describe this state
  double heldPosition = 0;  // what position() reads until then
  ClipHold* sentHold = nullptr;

  // Main thread writes, audio thread reads.
  std::atomic<bool> loop{false};
  std::atomic<float> volume{1.f};
  std::atomic<float> pitch{1.f};

  // Audio thread (the main thread while the mixer is not live).
  ClipHold* hold = nullptr;
  bool playing = false;
  uint32_t playingRun = 0;
  double pos = 0.0;  // in clip frames

  // Audio thread writes, main thread reads.
  std::atomic<double> position{0.0};   // pos as of the last mix
  std::atomic<uint32_t> endedRun{0};   // the run of a non-looping clip that ran out
};

class Mixer {
 public:
  // Output rate in frames per second (stereo, 16-bit); maxFrames is the largest block mixed at once.
  Mixer(int outputRate, int maxFrames);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  int outputRate() const { return rate_; }

  // ---- main thread ----
  // Adds a voice (it must stay alive until remove); remove takes it over and frees it once the
  // audio thread no longer reads it.
  void add(Voice* v);
  void remove(std::unique_ptr<Voice> v);
  // Whether a device pulls audio from this mixer; with none, plays are refused. Set true before
  // the device's thread first calls mix(), false only after its last call.
  void setLive(bool live);
  bool live() const { return live_.load(); }
  // Sets the clip (stops the voice, start sample back to 0).
  void setClip(Voice& v, AudioClip clip);
  // Plays from the start sample; refused (Stopped) when not live or without a clip.
  void start(Voice& v);
  // Stops (Stopped), holds (Paused) or continues (Playing) the voice.
  void stop(Voice& v);
  void pause(Voice& v);
  void resume(Voice& v);
  // Moves a playing or paused voice to its start sample.
  void seek(Voice& v);
  // The non-looping clip of the voice's current run has run out.
  bool ended(const Voice& v) const;
  // The voice's position in clip frames, as far as the audio thread has mixed it.
  double position(const Voice& v) const;
  // Counts down delayed starts, settles voices that ended and frees what the audio thread let
  // go. Once per frame.
  void update(double dt);
  // Stops every voice and refuses new plays (the device has closed).
  void shutdown();

  // ---- audio thread ----
  // Applies the queued commands, then fills `frames` stereo 16-bit frames. Never allocates,
  // never waits. Tests call it by hand to pump a mixer that is live without a device.
  void mix(int16_t* out, int frames);

 private:
  enum class Op : uint8_t { Add, Remove, SetClip, Start, Stop, Pause, Resume, Seek };
  struct Command {
    Op op = Op::Stop;
    Voice* voice = nullptr;
    ClipHold* hold = nullptr;
    double pos = 0;
    uint32_t run = 0;
  };
  struct Retired {
    uint64_t after;  // free once this many commands were applied
    std::unique_ptr<Voice> voice;
    std::unique_ptr<ClipHold> hold;
  };
  static constexpr size_t kQueue = 4096;
  static constexpr size_t kMaxVoices = 512;

  // Queues (or, not live, applies) one command; its number.
  uint64_t send(const Command& c);
  void apply(const Command& c);
  void collect();
  void mixVoice(Voice& v, float* acc, int frames);
  void mixStreamedVoice(Voice& v, float* acc, int frames);

  int rate_;
  std::atomic<bool> live_{false};
  SpscQueue<Command, kQueue> queue_;
  std::atomic<uint64_t> applied_{0};  // commands applied so far
  uint64_t sent_ = 0;                 // main thread: commands sent so far
  std::vector<Voice*> voices_;        // main thread's list
  std::vector<Retired> retired_;      // main thread
  std::vector<Voice*> mixing_;        // audio thread's list (capacity kMaxVoices, never grows)
  std::vector<float> acc_;
};

}  // namespace vr
