/*
 * Builds shared sound handles and answers queries about them. Both factories check their arguments
 * first and return an empty handle on a bad one; otherwise they fill a fresh Data block and
 * publish it through a pointer to const, so it cannot be changed through a handle afterwards. The
 * getters accept an empty handle and answer with zero, an empty span or an empty name.
 */
#include "platform/audio/audio_clip.h"

#include <utility>

namespace vr {

namespace {
// name() returns a reference, so an empty clip needs a string that outlives the call.
const std::string kNoName;
}

AudioClip AudioClip::fromSamples(std::string name, int frequency, int channels, std::vector<int16_t> samples) {
  AudioClip c;
  if (frequency <= 0 || (channels != 1 && channels != 2)) return c;
  // Seven stereo samples are cut to six, which gives 3 frames below.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));  // whole frames only
  auto d = std::make_shared<Data>();
  d->name = std::move(name);
  d->frequency = frequency;
  d->channels = channels;
  d->samples = std::move(samples);
  d->frames = static_cast<int64_t>(d->samples.size() / static_cast<size_t>(channels));
  c.data_ = std::move(d);
  return c;
}

AudioClip AudioClip::streamedVorbis(std::string name, int frequency, int channels, int64_t frames,
                                    std::vector<uint8_t> encoded) {
  AudioClip c;
  if (frequency <= 0 || (channels != 1 && channels != 2) || frames <= 0 || encoded.empty()) return c;
  auto d = std::make_shared<Data>();
  d->name = std::move(name);
  d->frequency = frequency;
  d->channels = channels;
  d->frames = frames;
  d->encoded = std::move(encoded);
  c.data_ = std::move(d);
  return c;
}

const std::string& AudioClip::name() const { return data_ ? data_->name : kNoName; }
int64_t AudioClip::sampleCount() const { return data_ ? data_->frames : 0; }
int AudioClip::frequency() const { return data_ ? data_->frequency : 0; }
int AudioClip::channels() const { return data_ ? data_->channels : 0; }
double AudioClip::lengthSeconds() const {
  // A non-null data_ has a frequency above zero, since both factories refuse others.
  return data_ ? static_cast<double>(sampleCount()) / data_->frequency : 0.0;
}
std::span<const int16_t> AudioClip::samples() const {
  return data_ ? std::span<const int16_t>(data_->samples) : std::span<const int16_t>();
}
std::span<const uint8_t> AudioClip::encoded() const {
  return data_ ? std::span<const uint8_t>(data_->encoded) : std::span<const uint8_t>();
}

}  // namespace vr
