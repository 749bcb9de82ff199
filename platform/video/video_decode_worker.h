#pragma once
// The video player's worker thread: owns the decoder, decodes in presentation order into a
// ring of RGBA8 frames ahead of the frame the main thread wants, and decides between decoding
// forward and seeking. The main thread only swaps which ring slot is shown.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/video/video_decoder.h"

namespace vr {

class VideoDecodeWorker {
 public:
  // One slot is shown, the others hold frames decoded ahead.
  static constexpr int kRingSize = 6;
  // Decoding forward is kept while the keyframe before the target is at most this many
  // frames past the decoder; beyond that a seek plus the decode from that keyframe is cheaper.
  static constexpr int64_t kSeekGain = 16;
  // Without a container index: how far ahead still decodes forward.
  static constexpr int64_t kBlindForward = 90;

  // What present() found for the main thread.
  struct Shown {
    const uint8_t* pixels = nullptr;  // RGBA8 of the shown slot; null before the first frame
    int64_t index = -1;               // its frame index
    bool changed = false;             // another frame than before is shown
    bool settled = false;             // the shown frame is the one for the wanted frame
    bool exhausted = false;           // the stream has ended and nothing is decoded after it
    int64_t endIndex = -1;            // frames really in the stream once the end was found
  };

  // Starts the thread, which opens `path` and decodes frame 0.
  explicit VideoDecodeWorker(std::string path);
  // Stops and joins the thread.
  ~VideoDecodeWorker();
  VideoDecodeWorker(const VideoDecodeWorker&) = delete;
  VideoDecodeWorker& operator=(const VideoDecodeWorker&) = delete;

  // Any thread. True once frame 0 is decoded; info() is valid from then.
  bool prepared() const;
  // Any thread. True when the file could not be opened or decoded.
  bool failed() const;
  std::string error() const;
  // Valid once prepared().
  VideoInfo info() const;
  VideoDecoderStats stats() const;

  // Main thread: tells the worker which frame is wanted and shows the best decoded frame for
  // it (the latest one at or before it). The previously shown pixels stay valid until the next
  // call; the worker never writes into the shown slot.
  Shown present(int64_t want);
  // Main thread, after present(): blocks until the frame wanted there is decoded, the file
  // fails or `deadline` passes.
  void waitFor(std::chrono::steady_clock::time_point deadline);

 private:
  enum class SlotState { Free, Writing, Ready, Shown };
  struct Slot {
    std::vector<uint8_t> rgba;
    int64_t index = -1;
    SlotState state = SlotState::Free;
  };
  enum class Action { Idle, Seek, Decode };

  void run();
  Action decide(int64_t* target);  // under the lock
  int64_t clampedWant() const;     // under the lock
  bool availableFor(int64_t want) const;  // under the lock
  int freeSlot() const;            // under the lock
  void warnOnce(const std::string& text);  // under the lock

  const std::string path_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;       // the worker waits on it
  std::condition_variable published_;  // waitFor() waits on it
  std::array<Slot, kRingSize> slots_;
  VideoDecoder decoder_;  // worker thread only, except decide() which runs there too
  VideoInfo info_;
  VideoDecoderStats stats_;
  std::string error_;
  bool prepared_ = false;
  bool failed_ = false;
  bool stop_ = false;
  bool atEnd_ = false;       // the decoder has nothing more after nextIndex_ - 1
  bool stuck_ = false;       // a seek failed: no more decoding
  bool warned_ = false;
  int64_t want_ = 0;
  int64_t nextIndex_ = 0;    // index the decoder's next frame will have (at least)
  int64_t endIndex_ = -1;
  int64_t landedFor_ = -1;   // a wanted frame that does not exist, answered by the next one
  int64_t lastSeekKey_ = -1;      // keyframe estimate that the last forward seek was for
  int64_t lastSeekLanding_ = -1;  // frame that the last seek landed on
  int shownSlot_ = -1;
  std::thread thread_;  // last: starts after everything above exists
};

}  // namespace vr
