#pragma once
// FFmpeg decoding of one video stream in presentation order, with frame indices, keyframe
// seeking and conversion to RGBA8. Not thread-safe: one thread (the player's worker) owns it.
// FFmpeg stays behind a pimpl so this header carries no library header.
#include <cstdint>
#include <memory>
#include <string>

namespace vr {

// What the container and the codec tell about a video; fixed once the file is open.
struct VideoInfo {
  int width = 0;
  int height = 0;
  double frameRate = 0.0;  // frames per second (constant frame rate assumed)
  int64_t frameCount = 0;
  double length = 0.0;  // seconds: frameCount / frameRate
};

// Running totals of the decoder's work, for tests and benchmarks.
struct VideoDecoderStats {
  int64_t seeks = 0;       // container seeks (not counting the open)
  int64_t decoded = 0;     // frames that came out of the codec
  int64_t converted = 0;   // frames converted to RGBA8
};

class VideoDecoder {
 public:
  enum class Result { Frame, End, Error };

  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens the file and its first video stream and decodes frame 0 (returned by the next
  // decodeNext). False with a readable reason in `error` when the file is unusable.
  bool open(const std::string& path, std::string* error);
  // Valid after a successful open.
  const VideoInfo& info() const;
  // Decodes the next frame in presentation order and holds it; `index` gets its frame
  // index. End at the end of the stream; Error after a read or decode failure (see lastError).
  Result decodeNext(int64_t* index);
  // Converts the held frame to RGBA8 rows of width * 4 bytes into `rgba`.
  void convertHeld(uint8_t* rgba);
  // Container seek so that decoding restarts at a keyframe at or before `frameIndex`; the
  // frame it lands on is held for the next decodeNext. Answers that frame's index, or -1
  // when the seek failed.
  int64_t seekBefore(int64_t frameIndex);
  // Frame index of the last keyframe at or before `frameIndex` from the container's index,
  // or -1 when the container has no index.
  int64_t keyframeAtOrBefore(int64_t frameIndex) const;
  // Text of the last failure.
  const std::string& lastError() const;
  const VideoDecoderStats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vr
