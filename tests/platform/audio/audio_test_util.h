#pragma once
// Helpers for the audio tests: generated tones, WAV files, waiting on the audio thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_device.h"

namespace vrtest {

// Sine samples, interleaved over `channels`, amplitude 0..1 of full scale.
std::vector<int16_t> sineSamples(double hz, double seconds, int rate, int channels = 1, double amplitude = 0.5);
// A mono sine clip.
vr::AudioClip toneClip(const std::string& name, double hz, double seconds, int rate = 44100);
// Writes a PCM WAV file; bits is 8 or 16 (8-bit samples are converted from the 16-bit ones).
void writeWav(const std::string& path, int rate, int channels, int bits, const std::vector<int16_t>& samples);
// Writes raw bytes to a file.
void writeBytes(const std::string& path, const std::string& bytes);
// Polls `done` every 2 ms, feeding the real elapsed time to device.update, for up to `seconds`.
bool waitFor(vr::AudioDevice& device, const std::function<bool()>& done, double seconds);
// Lets `seconds` of real time pass while updating the device.
void runFor(vr::AudioDevice& device, double seconds);

}  // namespace vrtest
