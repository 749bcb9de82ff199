#include "platform/audio/audio_clip.h"

#include <utility>

namespace vr {

namespace {
const std::string kNoName;
}

AudioClip AudioClip::fromSamples(std::string name, int frequency, int channels, std::vector<int16_t> samples) {
  AudioClip c;
  if (frequency <= 0 || (channels != 1 && channels != 2)) return c;
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));  // whole frames only
  auto d = std::make_shared<Data>();
  d->name = std::move(name);
  d->frequency = frequency;
  d->channels = channels;
  d->samples = std::move(samples);
  c.data_ = std::move(d);
  return c;
}

const std::string& AudioClip::name() const { return data_ ? data_->name : kNoName; }
int64_t AudioClip::sampleCount() const {
  return data_ ? static_cast<int64_t>(data_->samples.size() / static_cast<size_t>(data_->channels)) : 0;
}
int AudioClip::frequency() const { return data_ ? data_->frequency : 0; }
int AudioClip::channels() const { return data_ ? data_->channels : 0; }
double AudioClip::lengthSeconds() const {
  return data_ ? static_cast<double>(sampleCount()) / data_->frequency : 0.0;
}
std::span<const int16_t> AudioClip::samples() const {
  return data_ ? std::span<const int16_t>(data_->samples) : std::span<const int16_t>();
}

}  // namespace vr
