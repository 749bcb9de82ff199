#pragma once
// Reads a streamed clip frame by frame for the mixer: decodes the compressed file forward in
// small pieces into a ring of recent frames, and seeks only when asked for a frame far from
// where it is (a loop back to the start, a new start sample). One per playing channel.
#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

struct stb_vorbis;

namespace vr {

class ClipStream {
 public:
  // Opens a decoder over `clip`'s file (main thread: allocates). ok() is false when the clip
  // is not streamed or its file cannot be decoded; every frame then reads as silence.
  explicit ClipStream(const AudioClip& clip);
  ~ClipStream();
  ClipStream(const ClipStream&) = delete;
  ClipStream& operator=(const ClipStream&) = delete;

  bool ok() const { return decoder_ != nullptr; }
  // The interleaved samples (channels() of them) of frame `index` of the clip; silence
  // outside the clip or past what the file holds. Valid until the next call. Audio thread;
  // never allocates.
  const int16_t* frame(int64_t index);
  int channels() const { return channels_; }
  // Frames decoded and seeks made since opening (for tests and benchmarks).
  int64_t framesDecoded() const { return decoded_; }
  int64_t seeks() const { return seeks_; }

  // Frames the ring keeps; a frame this far behind the decoder is read again by a seek.
  static constexpr int64_t kRingFrames = 8192;

 private:
  bool decodeMore();
  void seekTo(int64_t index);

  AudioClip clip_;  // keeps the file alive while the decoder reads it
  stb_vorbis* decoder_ = nullptr;
  int channels_ = 1;
  int64_t frames_ = 0;
  std::vector<int16_t> ring_;   // kRingFrames frames
  std::vector<int16_t> chunk_;  // one decode call's output
  int64_t next_ = 0;            // the decoder's next frame: one past the newest in the ring
  int64_t held_ = 0;            // frames before next_ that the ring holds
  bool exhausted_ = false;      // the file ended before frames_
  int16_t first_[2] = {0, 0};   // frame 0, for the interpolation across a loop's seam
  int16_t silence_[2] = {0, 0};
  int64_t decoded_ = 0;
  int64_t seeks_ = 0;
};

}  // namespace vr
