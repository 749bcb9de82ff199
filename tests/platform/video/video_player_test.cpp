// The video player against the real FFmpeg decoder on a clip made here with the ffmpeg tool:
// 96 x 128, 30 fps, 90 frames, H.264 with B-frames, a keyframe every 30 frames. Each frame
// shows its own number in binary as eight large black or white blocks, so every test can
// read back which picture is really on screen, not just which index the player claims.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/log.h"
#include "platform/video/video_player.h"
#include "tests/support/temp_dir.h"

namespace vr {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 96, kHeight = 128, kFrames = 90;
constexpr double kFps = 30.0, kDt = 1.0 / kFps;
constexpr double kWait = 5.0;  // seconds; a bound, never reached by a working player

// Bit i of the frame number is the block in column i % 4, row i / 4 (blocks of 24 x 64).
int readFrameNumber(const uint8_t* rgba) {
  if (!rgba) return -1;
  int n = 0;
  for (int bit = 0; bit < 8; ++bit) {
    int x = (bit % 4) * 24 + 12, y = (bit / 4) * 64 + 32;
    if (rgba[(static_cast<size_t>(y) * kWidth + x) * 4] > 128) n |= 1 << bit;
  }
  return n;
}

bool runFfmpeg(const std::string& output, const std::string& extra) {
  std::string cmd =
      "ffmpeg -v error -y -f lavfi -i color=black:size=96x128:rate=30:duration=3 -vf "
      "\"geq=lum='255*mod(floor(N/pow(2,floor(X/24)+4*floor(Y/64))),2)':cb=128:cr=128\" "
      "-c:v libx264 -g 30 -keyint_min 30 -sc_threshold 0 -pix_fmt yuv420p " +
      extra + " '" + output + "'";
  return std::system(cmd.c_str()) == 0;
}

void writeBytes(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<char> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_ = std::make_unique<vrtest::TempDir>("vr_video_");
    dir_ = tmp_->path();
    ASSERT_TRUE(runFfmpeg((dir_ / "clip.mp4").string(), "")) << "the ffmpeg tool is needed";
    ASSERT_TRUE(runFfmpeg((dir_ / "faststart.mp4").string(), "-movflags +faststart"));
  }
  static void TearDownTestSuite() { tmp_.reset(); }

  static std::string clip() { return (dir_ / "clip.mp4").string(); }

  // Prepares the clip and waits for frame 0.
  void open(VideoPlayer& p, const std::string& path) {
    p.prepare(path);
    ASSERT_TRUE(p.waitForFrame(kWait)) << p.errorText();
    ASSERT_EQ(p.currentFrameIndex(), 0);
  }

  // Checks that the shown picture is the frame the player says it shows.
  static void expectShown(const VideoPlayer& p, int64_t index) {
    EXPECT_EQ(p.currentFrameIndex(), index);
    EXPECT_EQ(readFrameNumber(p.currentFrame()), index);
  }

  static std::unique_ptr<vrtest::TempDir> tmp_;
  static fs::path dir_;
};

std::unique_ptr<vrtest::TempDir> VideoPlayerTest::tmp_;
fs::path VideoPlayerTest::dir_;

TEST_F(VideoPlayerTest, ReportsSizeRateCountAndLengthOnceFirstFrameIsDecoded) {
  VideoPlayer p;
  EXPECT_FALSE(p.isPrepared());
  EXPECT_EQ(p.frameCount(), 0u);
  EXPECT_EQ(p.currentFrame(), nullptr);
  p.prepare(clip());
  // Preparation finishes on the worker without any update() call.
  for (int i = 0; i < 500 && !p.isPrepared() && !p.hasError(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(p.isPrepared()) << p.errorText();
  p.update(0);
  EXPECT_FALSE(p.hasError());
  EXPECT_EQ(p.width(), kWidth);
  EXPECT_EQ(p.height(), kHeight);
  EXPECT_EQ(p.frameCount(), static_cast<uint64_t>(kFrames));
  EXPECT_DOUBLE_EQ(p.frameRate(), kFps);
  EXPECT_DOUBLE_EQ(p.length(), 3.0);
  expectShown(p, 0);
  EXPECT_DOUBLE_EQ(p.time(), 0.0);
}

TEST_F(VideoPlayerTest, PlayingShowsEveryFrameInOrderWithoutSeekingThenEndsOnce) {
  VideoPlayer p;
  open(p, clip());
  int ends = 0;
  p.setOnEnd([&] { ++ends; });
  p.play();
  for (int64_t k = 1; k < kFrames; ++k) {
    uint64_t serial = p.frameSerial();
    p.update(kDt);
    ASSERT_TRUE(p.waitForFrame(kWait)) << "frame " << k;
    expectShown(p, k);
    EXPECT_NE(p.frameSerial(), serial);
    EXPECT_NEAR(p.time(), k / kFps, 1e-9);
    EXPECT_EQ(ends, 0) << "ended early at frame " << k;
  }
  uint64_t serial = p.frameSerial();
  p.update(kDt);  // the playhead passes the end of the last frame
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(p.consumeEnded());
  EXPECT_FALSE(p.consumeEnded());
  EXPECT_FALSE(p.isPlaying());
  for (int i = 0; i < 10; ++i) p.update(kDt);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(p.consumeEnded());
  expectShown(p, kFrames - 1);
  EXPECT_EQ(p.frameSerial(), serial);  // nothing new to upload
  EXPECT_EQ(p.stats().seeks, 0);
}

TEST_F(VideoPlayerTest, PlayAfterTheEndRestartsFromTheFirstFrame) {
  VideoPlayer p;
  open(p, clip());
  p.seekToFrame(kFrames - 2);
  p.play();
  int updates = 0;
  while (!p.consumeEnded() && updates++ < 10) {
    p.update(kDt);
    p.waitForFrame(kWait);
  }
  ASSERT_LE(updates, 3);
  p.play();
  p.update(0);
  ASSERT_TRUE(p.waitForFrame(kWait));
  expectShown(p, 0);
  EXPECT_TRUE(p.isPlaying());
}

// Each case: seek to a frame, then step three times; the pictures must be exactly the
// frames from there on. Cases run in order on one player so that they also jump backwards
// and across keyframes (0, 30, 60) from wherever the previous case stopped.
TEST_F(VideoPlayerTest, SeekToFrameThenStepShowsExactlyTheFollowingFrames) {
  const int64_t starts[] = {29, 30, 31, 59, 60, 45, 10, 88, 0, 61, 28, 89, 1};
  VideoPlayer p;
  open(p, clip());
  for (int64_t k : starts) {
    p.seekToFrame(k);
    ASSERT_TRUE(p.waitForFrame(kWait)) << "seek to " << k;
    expectShown(p, k);
    for (int64_t s = 1; s <= 3; ++s) {
      p.stepForward();
      ASSERT_TRUE(p.waitForFrame(kWait));
      expectShown(p, std::min<int64_t>(k + s, kFrames - 1));  // stays on the last frame
    }
  }
}

TEST_F(VideoPlayerTest, OnlyBackwardAndFarForwardJumpsSeekTheFile) {
  VideoPlayer p;
  open(p, clip());
  for (int i = 0; i < 40; ++i) {  // over a keyframe, one frame at a time
    p.stepForward();
    ASSERT_TRUE(p.waitForFrame(kWait));
  }
  p.seekToFrame(46);  // a few frames ahead
  ASSERT_TRUE(p.waitForFrame(kWait));
  EXPECT_EQ(p.stats().seeks, 0);
  p.seekToFrame(12);  // back
  ASSERT_TRUE(p.waitForFrame(kWait));
  expectShown(p, 12);
  EXPECT_EQ(p.stats().seeks, 1);
  p.seekToFrame(75);  // two keyframes ahead
  ASSERT_TRUE(p.waitForFrame(kWait));
  expectShown(p, 75);
  EXPECT_EQ(p.stats().seeks, 2);
}

TEST_F(VideoPlayerTest, SeekToTimeShowsTheFrameAtThatTime) {
  struct Case {
    double seconds;
    int64_t frame;
  };
  const Case cases[] = {{1.5, 45}, {0.0, 0}, {7.0 / 30.0, 7}, {2.999, 89}, {-1.0, 0}, {100.0, 89},
                        {1.0 + 0.5 / 30.0, 30}};
  VideoPlayer p;
  open(p, clip());
  for (const Case& c : cases) {
    p.seekToTime(c.seconds);
    ASSERT_TRUE(p.waitForFrame(kWait)) << c.seconds;
    expectShown(p, c.frame);
    EXPECT_NEAR(p.time(), c.frame / kFps, 1e-9) << c.seconds;
  }
}

TEST_F(VideoPlayerTest, PlaybackSpeedScalesHowFarEachUpdateMoves) {
  struct Case {
    float speed;
    int updates;
    int64_t frame;
  };
  const Case cases[] = {{2.0f, 10, 20}, {0.5f, 10, 5}, {0.0f, 10, 0}, {1.0f, 10, 10}};
  for (const Case& c : cases) {
    VideoPlayer p;
    open(p, clip());
    p.setPlaybackSpeed(c.speed);
    EXPECT_FLOAT_EQ(p.playbackSpeed(), c.speed);
    p.play();
    int64_t previous = 0;
    for (int i = 0; i < c.updates; ++i) {
      p.update(kDt);
      ASSERT_TRUE(p.waitForFrame(kWait));
      EXPECT_GE(p.currentFrameIndex(), previous);
      previous = p.currentFrameIndex();
    }
    SCOPED_TRACE(c.speed);
    expectShown(p, c.frame);
    EXPECT_EQ(p.stats().seeks, 0);
  }
}

TEST_F(VideoPlayerTest, RealTimeClockFollowsElapsedTimeTimesSpeed) {
  double now = 100.0;
  VideoPlayer p;
  p.setRealTimeSource([&] { return now; });
  p.setClock(VideoPlayer::Clock::RealTime);
  open(p, clip());
  p.play();
  now += 0.5;
  p.update(1.0);  // the frame time is ignored in this mode
  ASSERT_TRUE(p.waitForFrame(kWait));
  expectShown(p, 15);
  p.setPlaybackSpeed(2.0f);
  now += 0.25;
  p.update(0);
  ASSERT_TRUE(p.waitForFrame(kWait));
  expectShown(p, 30);
  p.pause();
  now += 1.0;
  p.update(0);
  ASSERT_TRUE(p.waitForFrame(kWait));
  expectShown(p, 30);
}

TEST_F(VideoPlayerTest, RequestsBeforePreparationApplyOnceItIsPrepared) {
  VideoPlayer p;
  p.prepare(clip());
  p.seekToFrame(40);
  p.play();
  p.update(kDt);  // not prepared yet, or just now: the playhead only starts once prepared
  ASSERT_TRUE(p.waitForFrame(kWait));
  EXPECT_GE(p.currentFrameIndex(), 40);
  EXPECT_LE(p.currentFrameIndex(), 41);
  EXPECT_EQ(readFrameNumber(p.currentFrame()), p.currentFrameIndex());
  EXPECT_TRUE(p.isPlaying());
}

// A file that does not open or decode must turn into an error with one log line naming it,
// never stay "not prepared".
TEST_F(VideoPlayerTest, UnplayableFilesReportAnErrorWithOneLogLine) {
  std::vector<char> noise(64 * 1024);
  std::mt19937 rng(7);
  for (char& b : noise) b = static_cast<char>(rng());
  writeBytes(dir_ / "noise.mp4", noise);
  std::vector<char> real = readBytes(clip());
  writeBytes(dir_ / "truncated.mp4", {real.begin(), real.begin() + real.size() / 2});
  writeBytes(dir_ / "empty.mp4", {});
  const std::string cases[] = {"missing.mp4", "noise.mp4", "truncated.mp4", "empty.mp4"};
  for (const std::string& name : cases) {
    SCOPED_TRACE(name);
    std::string path = (dir_ / name).string();
    LogCapture log;
    VideoPlayer p;
    p.prepare(path);
    for (int i = 0; i < 500 && !p.hasError() && !p.isPrepared(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(p.hasError());
    EXPECT_FALSE(p.isPrepared());
    EXPECT_FALSE(p.errorText().empty());
    EXPECT_EQ(log.count("ERROR: VideoPlayer"), 1);
    EXPECT_EQ(log.count(path), 1);
    p.play();
    p.update(kDt);  // keeps running without a picture
    EXPECT_EQ(p.currentFrame(), nullptr);
    EXPECT_FALSE(p.consumeEnded());
  }
}

// A file cut short after its index (index first, data after) opens; it plays what is there,
// warns once, and ends after its last real frame.
TEST_F(VideoPlayerTest, FileCutShortPlaysWhatItHoldsAndEnds) {
  std::vector<char> real = readBytes(dir_ / "faststart.mp4");
  fs::path path = dir_ / "cut.mp4";
  writeBytes(path, {real.begin(), real.begin() + real.size() * 6 / 10});
  LogCapture log;
  VideoPlayer p;
  open(p, path.string());
  p.play();
  int64_t last = 0;
  int updates = 0;
  while (!p.consumeEnded() && updates++ < 2 * kFrames) {
    p.update(kDt);
    p.waitForFrame(kWait);
    EXPECT_EQ(readFrameNumber(p.currentFrame()), p.currentFrameIndex());
    last = p.currentFrameIndex();
  }
  EXPECT_LT(updates, kFrames);
  EXPECT_GT(last, 10);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(log.count("WARNING: VideoPlayer"), 1);
  p.seekToFrame(5);  // still seekable after the early end
  ASSERT_TRUE(p.waitForFrame(kWait));
  expectShown(p, 5);
}

}  // namespace
}  // namespace vr
