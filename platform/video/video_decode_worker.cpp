/*
 * Decodes a video on its own thread and keeps a small ring of converted frames for a caller that
 * asks by frame index. present() stores the wanted index, decide() turns it into a seek, a decode
 * or idling, and slots go from Free through Writing and Ready to Shown and back. mutex_ guards
 * this shared state but is released while frames are sought, decoded or converted. wake_ tells the
 * worker of new demand or a freed slot; published_ tells waitFor() of new results.
 */
#include "platform/video/video_decode_worker.h"

#include <algorithm>

#include "platform/base/log.h"

namespace vr {

// The thread starts within the initializer list, so whatever run() uses has to be declared before
// thread_.
VideoDecodeWorker::VideoDecodeWorker(std::string path)
    : path_(std::move(path)), thread_([this] { run(); }) {}

VideoDecodeWorker::~VideoDecodeWorker() {
  {
    // Set under the lock so that the worker cannot miss it between testing its condition and going
    // to sleep.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool VideoDecodeWorker::prepared() const {
  std::lock_guard lock(mutex_);
  return prepared_;
}

bool VideoDecodeWorker::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

std::string VideoDecodeWorker::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

VideoInfo VideoDecodeWorker::info() const {
  std::lock_guard lock(mutex_);
  return info_;
}

VideoDecoderStats VideoDecodeWorker::stats() const {
  std::lock_guard lock(mutex_);
  return stats_;
}

// The caller must hold mutex_. With 100 frames and a stream found to end at 90, a wish for 95
// becomes 89; the inner max keeps the range valid when no frame count is known.
int64_t VideoDecodeWorker::clampedWant() const {
  int64_t last = info_.frameCount - 1;
  if (endIndex_ > 0) last = std::min(last, endIndex_ - 1);
  return std::clamp<int64_t>(want_, 0, std::max<int64_t>(last, 0));
}

// A later frame counts only when landedFor_ records that the wanted one is missing from the
// stream.
bool VideoDecodeWorker::availableFor(int64_t want) const {
  for (const Slot& s : slots_)
    if ((s.state == SlotState::Ready || s.state == SlotState::Shown) &&
        (s.index == want || (landedFor_ == want && s.index > want)))
      return true;
  return false;
}

int VideoDecodeWorker::freeSlot() const {
  for (int i = 0; i < kRingSize; ++i)
    if (slots_[i].state == SlotState::Free) return i;
  return -1;
}

void VideoDecodeWorker::warnOnce(const std::string& text) {
  if (warned_) return;
  warned_ = true;
  logLine("WARNING: VideoPlayer: '" + path_ + "' " + text);
}

// Needs mutex_ held, and is more than a query: it frees outdated slots and records the keyframe of
// a seek.
VideoDecodeWorker::Action VideoDecodeWorker::decide(int64_t* target) {
  if (stuck_) return Action::Idle;
  int64_t want = clampedWant();
  *target = want;
  // Frames before the wanted one will not be shown any more.
  for (Slot& s : slots_)
    if (s.state == SlotState::Ready && s.index < want) s.state = SlotState::Free;
  if (want < nextIndex_) {
    if (!availableFor(want)) {  // backwards, or dropped from the ring
      // Forgets the last forward seek, so a later jump to the same keyframe may seek again.
      lastSeekKey_ = -1;
      return Action::Seek;
    }
    // The wanted frame is there, so any free slot is used to decode ahead.
    return !atEnd_ && freeSlot() >= 0 ? Action::Decode : Action::Idle;
  }
  if (atEnd_) return Action::Idle;
  if (want > nextIndex_) {
    int64_t key = decoder_.keyframeAtOrBefore(want);
    // Seeks only if the keyframe saves more than kSeekGain frames of decoding. Without a known
    // keyframe, the distance to the wanted frame decides.
    bool far = key >= 0 ? key > nextIndex_ + kSeekGain : want - nextIndex_ > kBlindForward;
    // The index's keyframe position is an estimate: a seek for that keyframe that landed
    // earlier would land there again, so decode on from where it landed.
    if (key >= 0 && key == lastSeekKey_ && nextIndex_ >= lastSeekLanding_) far = false;
    if (far) {
      lastSeekKey_ = key;
      return Action::Seek;
    }
    return Action::Decode;  // skipping up to the wanted frame needs no slot
  }
  return freeSlot() >= 0 ? Action::Decode : Action::Idle;
}

void VideoDecodeWorker::run() {
  std::string why;
  if (!decoder_.open(path_, &why)) {
    logLine("ERROR: VideoPlayer: cannot play '" + path_ + "': " + why);
    {
      std::lock_guard lock(mutex_);
      failed_ = true;
      error_ = why;
    }
    published_.notify_all();
    return;
  }
  VideoInfo info = decoder_.info();
  // Filled without the lock, since present() does not touch the slots until prepared_ is set.
  for (Slot& s : slots_) s.rgba.assign(static_cast<size_t>(info.width) * info.height * 4, 0);
  int64_t first = 0;
  decoder_.decodeNext(&first);  // frame 0, held since the open
  decoder_.convertHeld(slots_[0].rgba.data());
  {
    std::lock_guard lock(mutex_);
    info_ = info;
    slots_[0].index = first;
    slots_[0].state = SlotState::Ready;
    nextIndex_ = first + 1;
    stats_ = decoder_.stats();
    prepared_ = true;
  }
  published_.notify_all();

  std::unique_lock lock(mutex_);
  int64_t previous = first;  // index of the last frame out of the decoder
  for (;;) {
    int64_t target = 0;
    Action action = Action::Idle;
    // The condition runs decide() under the lock at each wakeup, so action and target come from
    // the same look at the state.
    wake_.wait(lock, [&] {
      if (stop_) return true;
      action = decide(&target);
      return action != Action::Idle;
    });
    if (stop_) return;

    if (action == Action::Seek) {
      // Ready frames are dropped before the jump, but the Shown slot stays, because the caller may
      // still be reading its pixels.
      for (Slot& s : slots_)
        if (s.state == SlotState::Ready) s.state = SlotState::Free;
      landedFor_ = -1;
      lock.unlock();
      int64_t landed = decoder_.seekBefore(target);
      lock.lock();
      stats_ = decoder_.stats();
      if (landed < 0) {
        // From here decide() only idles, and waitFor() returns at once instead of waiting for a
        // frame that will not come.
        stuck_ = atEnd_ = true;
        warnOnce("cannot seek to frame " + std::to_string(target));
        published_.notify_all();
        continue;
      }
      nextIndex_ = lastSeekLanding_ = landed;
      // Makes the check for a missing frame start from the landing point, not from the position
      // before the seek.
      previous = landed - 1;
      atEnd_ = false;
      continue;
    }

    // Decode one frame; a slot is claimed only for a frame that may be shown.
    int slot = nextIndex_ >= target ? freeSlot() : -1;
    // Writing keeps present() and freeSlot() away from the slot while the lock is released.
    if (slot >= 0) slots_[slot].state = SlotState::Writing;
    lock.unlock();
    int64_t index = 0;
    VideoDecoder::Result result = decoder_.decodeNext(&index);
    lock.lock();
    stats_ = decoder_.stats();
    if (result != VideoDecoder::Result::Frame) {
      if (slot >= 0) slots_[slot].state = SlotState::Free;
      atEnd_ = true;
      // Never lowered, so a later pass that stops sooner does not shorten the known length.
      endIndex_ = std::max(endIndex_, nextIndex_);
      if (!decoder_.lastError().empty() || endIndex_ < info_.frameCount)
        warnOnce("ends after " + std::to_string(endIndex_) + " of " +
                 std::to_string(info_.frameCount) + " frames" +
                 (decoder_.lastError().empty() ? "" : ": " + decoder_.lastError()));
      published_.notify_all();
      continue;
    }
    nextIndex_ = index + 1;
    // Read again, as present() may have changed the wish while the lock was released.
    int64_t want = clampedWant();
    if (index < want) {  // on the way to the wanted frame: not shown, not converted
      if (slot >= 0) slots_[slot].state = SlotState::Free;
      previous = index;
      continue;
    }
    // Example: after frame 9 the decoder gives 11 while 10 is wanted; landedFor_ becomes 10 and
    // frame 11 may stand in.
    if (previous < want && index > want) landedFor_ = want;  // the wanted frame is missing
    previous = index;
    if (slot < 0) {
      // The decoder still holds this frame, so it waits here until present() releases a slot.
      wake_.wait(lock, [&] { return stop_ || freeSlot() >= 0; });
      if (stop_) return;
      slot = freeSlot();
      slots_[slot].state = SlotState::Writing;
    }
    lock.unlock();
    decoder_.convertHeld(slots_[slot].rgba.data());
    lock.lock();
    stats_ = decoder_.stats();
    slots_[slot].index = index;
    slots_[slot].state = SlotState::Ready;
    published_.notify_all();
  }
}

VideoDecodeWorker::Shown VideoDecodeWorker::present(int64_t want) {
  Shown out;
  bool wakeWorker = false;
  {
    std::lock_guard lock(mutex_);
    if (!prepared_) return out;
    if (want != want_) {
      // Stored unclamped, because the known end can still change; clampedWant() is applied at each
      // use.
      want_ = want;
      wakeWorker = true;
    }
    want = clampedWant();
    // The latest decoded frame at or before the wanted one; for a missing frame, the next.
    int best = -1;
    // With frames 4, 5 and 7 in the ring and 6 wanted, 5 is chosen.
    for (int i = 0; i < kRingSize; ++i) {
      const Slot& s = slots_[i];
      if (s.state != SlotState::Ready && s.state != SlotState::Shown) continue;
      if (s.index <= want && (best < 0 || s.index > slots_[best].index)) best = i;
    }
    if (best < 0 && landedFor_ == want)
      for (int i = 0; i < kRingSize; ++i) {
        const Slot& s = slots_[i];
        if (s.state == SlotState::Ready && (best < 0 || s.index < slots_[best].index)) best = i;
      }
    if (best >= 0 && best != shownSlot_) {
      // Pixels handed out earlier may be overwritten from here on; until another slot is chosen
      // they stay untouched, as the worker writes only to slots that were Free.
      if (shownSlot_ >= 0) slots_[shownSlot_].state = SlotState::Free;
      shownSlot_ = best;
      slots_[best].state = SlotState::Shown;
      out.changed = true;
      wakeWorker = true;
    }
    bool laterReady = false;
    if (shownSlot_ >= 0) {
      const Slot& s = slots_[shownSlot_];
      out.pixels = s.rgba.data();
      out.index = s.index;
      out.settled = s.index == want || (landedFor_ == want && s.index > want);
      for (const Slot& r : slots_)
        if (r.state == SlotState::Ready && r.index > s.index) laterReady = true;
    }
    // The end counts only once no decoded frame after the shown one is left to present.
    out.exhausted = atEnd_ && !laterReady;
    out.endIndex = endIndex_;
  }
  if (wakeWorker) wake_.notify_one();
  return out;
}

void VideoDecodeWorker::waitFor(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  published_.wait_until(lock, deadline, [&] {
    if (failed_ || stuck_) return true;
    if (!prepared_) return false;
    int64_t want = clampedWant();
    // A wish at or past the decoder's end position also ends the wait, since no further frame will
    // arrive for it.
    return availableFor(want) || (atEnd_ && want >= nextIndex_);
  });
}

}  // namespace vr
