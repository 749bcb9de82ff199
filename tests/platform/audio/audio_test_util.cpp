/*
 * Generates sine tones as raw samples or clips, puts test files on disk, and drives an audio
 * device in real time until a condition holds. toneClip wraps the output of sineSamples in a mono
 * clip, and writeWav builds the complete file in memory before handing it to writeBytes. runFor is
 * waitFor with a condition that is never met, so it ends by timeout.
 */
#include "audio_test_util.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

namespace vrtest {

std::vector<int16_t> sineSamples(double hz, double seconds, int rate, int channels, double amplitude) {
  const auto frames = static_cast<size_t>(std::llround(seconds * rate));
  std::vector<int16_t> s(frames * channels);
  for (size_t f = 0; f < frames; ++f) {
    // Scaling by 32767 keeps amplitude 1 inside the int16_t range; the default 0.5 peaks at about
    // 16384.
    const auto v = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(2 * std::numbers::pi * hz * f / rate)));
    for (int c = 0; c < channels; ++c) s[f * channels + c] = v;
  }
  return s;
}

vr::AudioClip toneClip(const std::string& name, double hz, double seconds, int rate) {
  return vr::AudioClip::fromSamples(name, rate, 1, sineSamples(hz, seconds, rate));
}

namespace {
// Shifting puts the low byte first whatever the host's byte order, as WAV needs.
void put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>(v >> 8));
}
}  // namespace

void writeWav(const std::string& path, int rate, int channels, int bits, const std::vector<int16_t>& samples) {
  std::string data;
  for (int16_t s : samples) {
    // 8-bit WAV samples are unsigned with silence at 128: the top byte, -128..127, moves to
    // 0..255.
    if (bits == 8)
      data.push_back(static_cast<char>((s >> 8) + 128));
    else
      put16(data, static_cast<uint16_t>(s));
  }
  std::string b = "RIFF";
  // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data header make 36.
  put32(b, static_cast<uint32_t>(36 + data.size()));
  b += "WAVEfmt ";
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, static_cast<uint16_t>(channels));
  put32(b, static_cast<uint32_t>(rate));
  put32(b, static_cast<uint32_t>(rate * channels * bits / 8));
  put16(b, static_cast<uint16_t>(channels * bits / 8));
  put16(b, static_cast<uint16_t>(bits));
  b += "data";
  put32(b, static_cast<uint32_t>(data.size()));
  writeBytes(path, b + data);
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool waitFor(vr::AudioDevice& device, const std::function<bool()>& done, double seconds) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  auto last = start;
  // The condition is tested before the deadline, so one that already holds returns true without
  // updating the device.
  while (!done()) {
    const auto now = clock::now();
    if (std::chrono::duration<double>(now - start).count() > seconds) return false;
    // Passes only the time since the previous poll; passing the time since the start would count
    // earlier polls again.
    device.update(std::chrono::duration<double>(now - last).count());
    last = now;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void runFor(vr::AudioDevice& device, double seconds) {
  waitFor(device, [] { return false; }, seconds);
}

}  // namespace vrtest
