#include "platform/audio/audio_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/base/log.h"

namespace vr {

namespace {

std::atomic<bool> gDeviceOpen{false};

void SDLCALL feedMixer(void* udata, Uint8* stream, int len) {
  static_cast<Mixer*>(udata)->mix(reinterpret_cast<int16_t*>(stream), len / 4);  // 4 bytes per stereo frame
}

// True when nothing could play sound here: no driver asked for, no sound card and no sound
// server socket. Trying ALSA then only floods stderr with its own error lines.
bool nothingToPlayOn() {
  if (std::getenv("SDL_AUDIODRIVER") || SDL_GetHint(SDL_HINT_AUDIODRIVER)) return false;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return false;
  if (std::getenv("PULSE_SERVER")) return false;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
    const std::string dir(run);
    if (std::filesystem::exists(dir + "/pulse/native", ec) || std::filesystem::exists(dir + "/pipewire-0", ec))
      return false;
  }
  return true;
}

}  // namespace

AudioDevice::AudioDevice(AudioDeviceConfig config) {
  config.frequency = std::max(config.frequency, 8000);
  config.bufferFrames = std::clamp(config.bufferFrames, 64, 8192);
  // A mixer exists even when closed, so channels can be built and stay idle.
  mixer_ = std::make_shared<Mixer>(config.frequency, config.bufferFrames);
  if (gDeviceOpen.exchange(true)) {
    logLine("ERROR: AudioDevice: an audio device is already open; this one stays silent");
    return;
  }
  std::string error;
  const bool noOutput = nothingToPlayOn();
  if (noOutput) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool opened = openWithCurrentDriver(config, error);
  if (noOutput) {
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (opened) logLine("WARNING: AudioDevice: no sound card or sound server found; using the silent dummy driver");
  }
  if (!opened) {
    const char* current = SDL_GetCurrentAudioDriver();
    const bool wasDummy = current && SDL_strcmp(current, "dummy") == 0;
    std::string dummyError;
    if (!wasDummy) {
      // Fall back to the silent driver so the same mixer code keeps running.
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
      const bool ok = openWithCurrentDriver(config, dummyError);
      SDL_ResetHint(SDL_HINT_AUDIODRIVER);
      if (ok) {
        logLine("WARNING: AudioDevice: audio output unavailable (" + error + "); using the silent dummy driver");
      }
    }
    if (!open_) {
      logLine("ERROR: AudioDevice: no audio output (" + error + (dummyError.empty() ? "" : "; dummy: " + dummyError) +
              "); sounds are not played");
      gDeviceOpen.store(false);
      return;
    }
  }
}

bool AudioDevice::openWithCurrentDriver(const AudioDeviceConfig& config, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // No format changes allowed: SDL converts for the hardware, our mixer always writes S16 stereo.
  SDL_AudioSpec want{};
  want.freq = config.frequency;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(config.bufferFrames);
  want.callback = feedMixer;
  want.userdata = mixer_.get();
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (id == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  if (got.freq != config.frequency || got.format != AUDIO_S16SYS || got.channels != 2) {
    error = "the audio output opened in an unexpected format";
    SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  sdlInit_ = true;
  open_ = true;
  deviceId_ = id;
  frequency_ = got.freq;
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  mixer_->setLive(true);
  SDL_PauseAudioDevice(id, 0);
  return true;
}

AudioDevice::~AudioDevice() {
  if (!open_) return;
  // Closing waits for the audio thread to leave the callback; the mixer stays valid until then.
  SDL_CloseAudioDevice(deviceId_);
  mixer_->shutdown();
  if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gDeviceOpen.store(false);
}

void AudioDevice::update(double dt) { mixer_->update(dt); }

}  // namespace vr
