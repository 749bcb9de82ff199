/*
 * Turns a playhead in seconds into a wanted frame index and shows what the worker thread has
 * decoded for it. Seeks and update() set playhead_ and want_; present() then hands want_ to the
 * worker and takes back pixels, frame index and end state. Until the worker has opened the file,
 * seeks are parked, and syncPrepared() applies them once the video's size and rate are known.
 * Real-time playback is computed from an anchor pair of playhead and clock reading, which has to
 * be retaken whenever the playhead, speed or clock changes.
 */
#include "platform/video/video_player.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/video/video_decode_worker.h"

namespace vr {
namespace {

// A playhead exactly on a frame's start must not read as the frame before.
constexpr double kFrameEpsilon = 1e-6;
// waitForFrame() re-checks at least this often.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::prepare(const std::string& path) {
  close();
  path_ = path;
  worker_ = std::make_unique<VideoDecodeWorker>(path);
}

void VideoPlayer::close() {
  // Joins the worker thread and frees its ring, so shown_ dangles from here until it is nulled
  // below.
  worker_.reset();
  infoReady_ = false;
  width_ = height_ = 0;
  frameRate_ = length_ = 0.0;
  frameCount_ = 0;
  playing_ = endFired_ = endPending_ = settled_ = false;
  playhead_ = 0.0;
  want_ = 0;
  pendingSeek_ = -1;
  pendingSeekTime_ = -1.0;
  // The serial moves on instead of restarting, so a picture of the next video can't carry a serial
  // already used for this one.
  if (shown_) ++serial_;
  shown_ = nullptr;
  shownIndex_ = -1;
}

bool VideoPlayer::isPrepared() const { return worker_ && worker_->prepared(); }
bool VideoPlayer::hasError() const { return worker_ && worker_->failed(); }
std::string VideoPlayer::errorText() const { return worker_ ? worker_->error() : std::string(); }

double VideoPlayer::realNow() const {
  if (realTimeSource_) return realTimeSource_();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void VideoPlayer::anchorRealTime() {
  anchorPlayhead_ = playhead_;
  anchorClock_ = realNow();
}

void VideoPlayer::catchUpRealTime() {
  // Banks the time elapsed under the old settings before a caller changes them: anchored at 2.0 s,
  // 3 s later at speed 2 the playhead is 8.0, and a new speed counts only from there.
  if (clock_ == Clock::RealTime && playing_ && infoReady_ && !endFired_)
    playhead_ = std::clamp(anchorPlayhead_ + (realNow() - anchorClock_) * speed_, 0.0, endTime());
  anchorRealTime();
}

void VideoPlayer::setClock(Clock clock) {
  catchUpRealTime();
  clock_ = clock;
}

void VideoPlayer::setRealTimeSource(std::function<double()> nowSeconds) {
  realTimeSource_ = std::move(nowSeconds);
  // Another source may count from a different zero, so the old clock reading can't be compared
  // with it.
  anchorRealTime();
}

int64_t VideoPlayer::lastFrame() const {
  int64_t last = frameCount_ - 1;
  // A stream may end before the container's count: with 300 declared and 290 found, the last frame
  // is 289.
  if (endIndex_ > 0) last = std::min(last, endIndex_ - 1);
  return std::max<int64_t>(last, 0);
}

double VideoPlayer::endTime() const {
  return frameRate_ > 0 ? static_cast<double>(lastFrame() + 1) / frameRate_ : 0.0;
}

void VideoPlayer::setWant(int64_t frame) { want_ = std::clamp<int64_t>(frame, 0, lastFrame()); }

void VideoPlayer::syncPrepared() {
  if (infoReady_ || !worker_ || !worker_->prepared()) return;
  VideoInfo info = worker_->info();
  // Must be set before the parked seeks run: they call syncPrepared() again and would otherwise
  // park themselves once more.
  infoReady_ = true;
  width_ = info.width;
  height_ = info.height;
  frameRate_ = info.frameRate;
  frameCount_ = info.frameCount;
  length_ = info.length;
  if (pendingSeek_ >= 0) seekToFrame(pendingSeek_);
  if (pendingSeekTime_ >= 0) seekToTime(pendingSeekTime_);
  pendingSeek_ = -1;
  pendingSeekTime_ = -1.0;
  // Time spent opening the file doesn't count as playback when play() came first.
  anchorRealTime();
}

void VideoPlayer::play() {
  syncPrepared();
  catchUpRealTime();
  if (endFired_) {
    endFired_ = false;
    playhead_ = 0.0;
    setWant(0);
  }
  playing_ = true;
  anchorRealTime();
}

void VideoPlayer::pause() {
  catchUpRealTime();
  playing_ = false;
}

void VideoPlayer::stepForward() {
  syncPrepared();
  // Counts from the wanted frame, not the shown one, so quick steps add up while the worker lags
  // behind.
  seekToFrame((infoReady_ ? want_ : std::max<int64_t>(pendingSeek_, 0)) + 1);
}

void VideoPlayer::seekToFrame(int64_t frame) {
  syncPrepared();
  if (!infoReady_) {
    pendingSeek_ = std::max<int64_t>(frame, 0);
    // The latest request wins: a parked frame and a parked time replace each other.
    pendingSeekTime_ = -1.0;
    return;
  }
  setWant(frame);
  playhead_ = static_cast<double>(want_) / frameRate_;
  endFired_ = false;
  anchorRealTime();
}

void VideoPlayer::seekToTime(double seconds) {
  syncPrepared();
  if (!std::isfinite(seconds)) seconds = 0.0;
  if (!infoReady_) {
    pendingSeekTime_ = std::max(seconds, 0.0);
    pendingSeek_ = -1;
    return;
  }
  playhead_ = std::clamp(seconds, 0.0, endTime());
  // At 30 frames per second, 10.0 s in a 300-frame video gives 300, which setWant() clamps to 299.
  setWant(static_cast<int64_t>(std::floor(playhead_ * frameRate_ + kFrameEpsilon)));
  endFired_ = false;
  anchorRealTime();
}

void VideoPlayer::setPlaybackSpeed(float speed) {
  catchUpRealTime();
  speed_ = std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f;
}

void VideoPlayer::update(double dtSeconds) {
  syncPrepared();
  if (infoReady_ && playing_ && !endFired_) {
    if (clock_ == Clock::Manual) {
      if (std::isfinite(dtSeconds) && dtSeconds > 0) playhead_ += dtSeconds * speed_;
    } else {
      // Computed from the anchor rather than added up per update, so rounding errors don't
      // accumulate.
      playhead_ = anchorPlayhead_ + (realNow() - anchorClock_) * speed_;
    }
    playhead_ = std::clamp(playhead_, 0.0, endTime());
    setWant(static_cast<int64_t>(std::floor(playhead_ * frameRate_ + kFrameEpsilon)));
  }
  present();
}

void VideoPlayer::present() {
  if (!worker_) return;
  VideoDecodeWorker::Shown s = worker_->present(want_);
  settled_ = s.settled;
  // Taken before the end test below, since it can shorten endTime().
  if (s.endIndex > 0) endIndex_ = s.endIndex;
  if (s.changed) {
    shown_ = s.pixels;
    shownIndex_ = s.index;
    ++serial_;
  }
  // The end: the playhead has passed the last frame and that frame is on screen (or the
  // stream has nothing more to give).
  if (playing_ && infoReady_ && !endFired_ && playhead_ >= endTime() - kFrameEpsilon &&
      (shownIndex_ >= lastFrame() || s.exhausted)) {
    // The flags are set before the callback, so a play() or seek made inside it isn't overwritten
    // afterwards.
    endFired_ = true;
    endPending_ = true;
    playing_ = false;
    if (onEnd_) onEnd_();
  }
}

bool VideoPlayer::waitForFrame(double timeoutSeconds) {
  if (!worker_) return false;
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(std::max(timeoutSeconds, 0.0)));
  for (;;) {
    syncPrepared();
    // Has to precede waitFor(), which waits for the frame wanted here; a zero timeout still gets
    // this one pass.
    present();
    if (worker_->failed()) return false;
    // Without infoReady_, frame 0 could count as settled while a parked seek is still unapplied.
    if (infoReady_ && settled_) return true;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    worker_->waitFor(std::min(deadline, now + kWaitSlice));
  }
}

bool VideoPlayer::consumeEnded() {
  bool ended = endPending_;
  endPending_ = false;
  return ended;
}

double VideoPlayer::time() const {
  return shownIndex_ >= 0 && frameRate_ > 0 ? static_cast<double>(shownIndex_) / frameRate_ : 0.0;
}
// Valid from isPrepared() on, also before the next non-const call copies the worker's info.
VideoInfo VideoPlayer::info() const {
  if (infoReady_ || !worker_ || !worker_->prepared()) {
    VideoInfo i;
    i.width = width_;
    i.height = height_;
    i.frameRate = frameRate_;
    i.frameCount = frameCount_;
    i.length = length_;
    return i;
  }
  return worker_->info();
}

double VideoPlayer::length() const { return info().length; }
uint64_t VideoPlayer::frameCount() const { return static_cast<uint64_t>(info().frameCount); }
double VideoPlayer::frameRate() const { return info().frameRate; }
int VideoPlayer::width() const { return info().width; }
int VideoPlayer::height() const { return info().height; }
const uint8_t* VideoPlayer::currentFrame() const { return shown_; }

VideoPlayer::Stats VideoPlayer::stats() const {
  Stats out;
  if (!worker_) return out;
  VideoDecoderStats s = worker_->stats();
  out.seeks = s.seeks;
  out.decoded = s.decoded;
  out.converted = s.converted;
  return out;
}

}  // namespace vr
