#pragma once
// The audio output (SDL's own audio device): 16-bit stereo at a fixed rate, fed by our own
// mixer so that every channel has its own pitch and streamed clips decode as they play. If
// the real output cannot open, it falls back to SDL's silent "dummy" driver (one log line)
// and everything still runs in real time.
// Only one device may be open at a time. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

namespace vr {

class Mixer;

struct AudioDeviceConfig {
  int frequency = 44100;   // output frames per second
  int bufferFrames = 1024; // frames per mix block (latency vs. callback rate)
};

class AudioDevice {
 public:
  // Opens the output; check isOpen(). A second device while one is open stays closed (logged).
  explicit AudioDevice(AudioDeviceConfig config = {});
  // Stops every channel and closes the output; channels that still exist become idle.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // True when a driver (real or dummy) pulls audio; when false, channels refuse to play.
  bool isOpen() const { return open_; }
  // SDL's name of the driver in use ("pulseaudio", "dummy", "disk", ...); empty when closed.
  const std::string& driverName() const { return driver_; }
  // Output frames per second.
  int frequency() const { return frequency_; }
  // Counts down delayed starts (in game time) and settles channels whose clip ended.
  // Once per frame, before the sound logic reads the channels.
  void update(double dt);

  // The mixer the channels join; for AudioChannel.
  const std::shared_ptr<Mixer>& mixer() const { return mixer_; }

 private:
  bool openWithCurrentDriver(const AudioDeviceConfig& config, std::string& error);
  std::shared_ptr<Mixer> mixer_;
  bool open_ = false;
  bool sdlInit_ = false;
  uint32_t deviceId_ = 0;  // SDL_AudioDeviceID
  std::string driver_;
  int frequency_ = 0;
};

}  // namespace vr
