#include "platform/audio/clip_stream.h"

#include <algorithm>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY  // declarations only: the decoder lives in libstb
#include <stb/stb_vorbis.h>

namespace vr {

namespace {
// Frames asked of the decoder at once; it hands out what is left of its current packet.
constexpr int kChunkFrames = 1024;
// A frame this far ahead of the decoder is reached by a seek rather than by decoding up to it.
constexpr int64_t kForwardReach = 4 * ClipStream::kRingFrames;
}  // namespace

ClipStream::ClipStream(const AudioClip& clip) : clip_(clip) {
  if (!clip_.streamed()) return;
  const std::span<const uint8_t> bytes = clip_.encoded();
  int error = 0;
  decoder_ = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (!decoder_) return;
  channels_ = clip_.channels();
  frames_ = clip_.sampleCount();
  ring_.assign(static_cast<size_t>(kRingFrames * channels_), 0);
  chunk_.assign(static_cast<size_t>(kChunkFrames * channels_), 0);
  // Frame 0 is kept aside: a loop's last frame blends into it without a seek.
  if (decodeMore() && held_ > 0) std::memcpy(first_, ring_.data(), sizeof(int16_t) * size_t(channels_));
}

ClipStream::~ClipStream() {
  if (decoder_) stb_vorbis_close(decoder_);
}

bool ClipStream::decodeMore() {
  if (exhausted_) return false;
  const int got = stb_vorbis_get_samples_short_interleaved(decoder_, channels_, chunk_.data(),
                                                           kChunkFrames * channels_);
  if (got <= 0) {
    exhausted_ = true;
    return false;
  }
  for (int f = 0; f < got; ++f) {
    const size_t slot = static_cast<size_t>((next_ + f) % kRingFrames) * size_t(channels_);
    for (int c = 0; c < channels_; ++c) ring_[slot + size_t(c)] = chunk_[size_t(f * channels_ + c)];
  }
  next_ += got;
  held_ = std::min<int64_t>(held_ + got, kRingFrames);
  decoded_ += got;
  return true;
}

void ClipStream::seekTo(int64_t index) {
  ++seeks_;
  exhausted_ = false;
  held_ = 0;
  next_ = index;
  const int ok = index == 0 ? stb_vorbis_seek_start(decoder_) : stb_vorbis_seek(decoder_, static_cast<unsigned>(index));
  if (!ok) exhausted_ = true;  // reads as silence from here
}

const int16_t* ClipStream::frame(int64_t index) {
  if (!decoder_ || index < 0 || index >= frames_) return silence_;
  if (index == 0) return first_;
  if (index < next_ - held_ || index >= next_ + kForwardReach) seekTo(index);
  while (index >= next_)
    if (!decodeMore()) return silence_;
  return &ring_[static_cast<size_t>(index % kRingFrames) * size_t(channels_)];
}

}  // namespace vr
