#pragma once
// A sound: 16-bit PCM frames (mono or stereo) at the clip's own frequency, either decoded whole
// (samples()) or streamed: the clip then holds the compressed file and a channel decodes it in
// small pieces as it plays (see ClipStream), so a long track costs its file size, not its PCM.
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
  // A streamed clip over an Ogg Vorbis file's bytes, of `frames` frames; channels 1 or 2,
  // frequency > 0 and frames > 0, else an empty clip. The bytes are not checked here.
  static AudioClip streamedVorbis(std::string name, int frequency, int channels, int64_t frames,
                                  std::vector<uint8_t> encoded);

  // True when the clip holds at least one frame.
  explicit operator bool() const { return data_ && data_->frames > 0; }
  // Decoded as it plays; samples() is then empty and encoded() holds the file.
  bool streamed() const { return data_ && !data_->encoded.empty(); }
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
  // The interleaved samples (empty for a streamed clip); read-only, safe from any thread.
  std::span<const int16_t> samples() const;
  // The compressed file of a streamed clip (empty otherwise); read-only, safe from any thread.
  std::span<const uint8_t> encoded() const;
  // Same underlying data (not a content comparison).
  bool operator==(const AudioClip& o) const { return data_ == o.data_; }

 private:
  struct Data {
    std::string name;
    int frequency = 0;
    int channels = 0;
    int64_t frames = 0;
    std::vector<int16_t> samples;
    std::vector<uint8_t> encoded;
  };
  std::shared_ptr<const Data> data_;
};

}  // namespace vr
