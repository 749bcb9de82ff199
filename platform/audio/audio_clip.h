#pragma once
// A decoded sound: 16-bit PCM frames (mono or stereo) at the clip's own frequency.
// A shared, immutable handle: copies are cheap and the audio thread may hold one while it plays.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vr {

class AudioClip {
 public:
  // An empty clip: no name, no frames; plays as silence that ends at once.
  AudioClip() = default;
  // Builds a clip from interleaved 16-bit samples; channels must be 1 or 2, frequency > 0.
  static AudioClip fromSamples(std::string name, int frequency, int channels, std::vector<int16_t> samples);

  // True when the clip holds at least one frame.
  explicit operator bool() const { return data_ && !data_->samples.empty(); }
  // File name without folder and extension ("click_tap" for Sounds/click_tap.wav).
  const std::string& name() const;
  // Number of frames (one sample per channel), at frequency().
  int64_t sampleCount() const;
  // Frames per second of the source data.
  int frequency() const;
  // 1 (mono) or 2 (stereo, left first).
  int channels() const;
  // sampleCount() / frequency().
  double lengthSeconds() const;
  // The interleaved samples; read-only, safe from any thread.
  std::span<const int16_t> samples() const;
  // Same underlying data (not a content comparison).
  bool operator==(const AudioClip& o) const { return data_ == o.data_; }

 private:
  struct Data {
    std::string name;
    int frequency = 0;
    int channels = 0;
    std::vector<int16_t> samples;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace vr
