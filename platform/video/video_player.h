#pragma once
// Video player: opens a file, decodes its pictures ahead on one worker thread into a small
// ring of RGBA8 frames, and shows the frame that its playhead asks for. Audio is never decoded.
//
// Every member is for the main thread. The playhead moves only in update(); step and seek
// calls move it at once, and the shown frame follows as soon as the worker has decoded it
// (visible from the next update()). Moving forward by a few frames decodes forward; only a
// jump backwards or far ahead seeks the file, to the keyframe before the target, and decodes
// on to the exact frame. Frame k lies at time k / frameRate() (constant frame rate assumed).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/video/video_decoder.h"

namespace vr {

class VideoDecodeWorker;

class VideoPlayer {
 public:
  // Where the playhead's time comes from while playing.
  enum class Clock {
    Manual,    // update(dt) advances it by dt * speed (default)
    RealTime,  // a steady clock advances it by elapsed real time * speed
  };

  // Running totals of the worker's work, for tests and benchmarks.
  struct Stats {
    int64_t seeks = 0;      // container seeks
    int64_t decoded = 0;    // frames out of the codec
    int64_t converted = 0;  // frames converted to RGBA8 (skipped frames are not converted)
  };

  VideoPlayer();
  // Stops and joins the worker.
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  // Starts opening `path` and decoding its first frame on the worker; returns at once. Drops
  // any previous video. The playhead starts at frame 0, not playing.
  void prepare(const std::string& path);
  // Drops the video and stops the worker; the player reads as empty.
  void close();
  // The path given to the last prepare().
  const std::string& path() const { return path_; }
  // True once the first frame is decoded; size, rate, count and length are valid from then.
  bool isPrepared() const;
  // True when the file did not open or decode; one log line has named the file and reason.
  bool hasError() const;
  // Why the file failed; empty without an error.
  std::string errorText() const;

  // The player never decodes audio; the flag only records what was asked.
  void setAudioEnabled(bool on) { audioEnabled_ = on; }
  bool audioEnabled() const { return audioEnabled_; }

  // Chooses the clock; may be changed at any time (the playhead keeps its place).
  void setClock(Clock clock);
  Clock clock() const { return clock_; }
  // Replaces the real-time clock's source (seconds, steady); for tests. Null restores it.
  void setRealTimeSource(std::function<double()> nowSeconds);

  // Starts moving the playhead in update(); may be called before the video is prepared.
  // After the end was reached it restarts from frame 0.
  void play();
  // Stops the playhead where it is.
  void pause();
  bool isPlaying() const { return playing_; }
  // Moves the playhead to the next frame (stays on the last one).
  void stepForward();
  // Moves the playhead to frame `frame`, clamped to the video; before preparation the
  // request is kept and applied once the video is prepared.
  void seekToFrame(int64_t frame);
  // Moves the playhead to `seconds`, clamped to [0, length]; shows the frame at that time.
  void seekToTime(double seconds);

  // Playback speed, a factor on the clock (>= 0; negative values read as 0). Default 1.
  void setPlaybackSpeed(float speed);
  float playbackSpeed() const { return speed_; }

  // Once per frame on the main thread: advances the playhead while playing, shows the
  // decoded frame it asks for, and delivers the end-of-video event.
  void update(double dtSeconds);
  // Blocks for at most `timeoutSeconds` until the frame the playhead asks for is shown (or
  // the file failed); for loading steps, tools and tests. True when it is shown.
  bool waitForFrame(double timeoutSeconds);

  // Called from update() when the playhead passes the end of the last frame while playing;
  // playback then stops. Fires once per run through the video.
  void setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
  // True once after each end-of-video event (poll instead of, or besides, setOnEnd).
  bool consumeEnded();

  // Time in seconds of the shown frame (0 before the first one).
  double time() const;
  // Length in seconds (frameCount / frameRate); 0 until prepared.
  double length() const;
  // Number of frames; 0 until prepared.
  uint64_t frameCount() const;
  // Frames per second; 0 until prepared.
  double frameRate() const;
  // Picture size in pixels; 0 until prepared.
  int width() const;
  int height() const;

  // The shown frame: width * height RGBA8 pixels, rows top-down, no padding; null before the
  // first update() after preparation. Valid until the next update(), waitForFrame() or close().
  const uint8_t* currentFrame() const;
  // Changes only when the shown frame changes; upload the texture only then.
  uint64_t frameSerial() const { return serial_; }
  // Index of the shown frame, -1 before the first one.
  int64_t currentFrameIndex() const { return shownIndex_; }
  // Index of the frame the playhead asks for; the shown one follows once it is decoded.
  int64_t wantedFrameIndex() const { return want_; }
  // The worker's totals so far.
  Stats stats() const;

 private:
  void syncPrepared();
  VideoInfo info() const;
  void present();
  void setWant(int64_t frame);
  double realNow() const;
  void anchorRealTime();
  void catchUpRealTime();
  int64_t lastFrame() const;  // last frame that really exists
  double endTime() const;     // seconds at which the last frame ends

  std::unique_ptr<VideoDecodeWorker> worker_;
  std::string path_;
  bool audioEnabled_ = false;
  Clock clock_ = Clock::Manual;
  std::function<double()> realTimeSource_;
  std::function<void()> onEnd_;

  // Copied from the worker once prepared.
  bool infoReady_ = false;
  int width_ = 0, height_ = 0;
  double frameRate_ = 0.0, length_ = 0.0;
  int64_t frameCount_ = 0;

  bool playing_ = false;
  bool endFired_ = false;  // the end was reached in this run; cleared by play and seeks
  bool endPending_ = false;  // for consumeEnded()
  bool settled_ = false;     // the shown frame is the one the playhead asks for
  int64_t endIndex_ = -1;    // frames found in the stream when it ends early
  float speed_ = 1.0f;
  double playhead_ = 0.0;  // seconds
  int64_t want_ = 0;       // frame the playhead asks for
  int64_t pendingSeek_ = -1;      // frame asked for before preparation
  double pendingSeekTime_ = -1.0; // time asked for before preparation
  double anchorPlayhead_ = 0.0, anchorClock_ = 0.0;  // real-time clock reference

  const uint8_t* shown_ = nullptr;
  int64_t shownIndex_ = -1;
  uint64_t serial_ = 0;
};

}  // namespace vr
