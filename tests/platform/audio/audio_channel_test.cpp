#include "platform/audio/audio_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "audio_test_util.h"
#include "platform/audio/audio_device.h"
#include "platform/base/log.h"

namespace {

using vrtest::runFor;
using vrtest::toneClip;
using vrtest::waitFor;

class AudioChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(device.isOpen()); }
  vr::AudioDevice device;
  vr::AudioClip longClip = toneClip("long", 440, 5.0);
};

// The first effect channel (slots 1..n-1, slot 0 is music) that is not playing, or -1.
int firstFree(const std::vector<vr::AudioChannel>& pool) {
  for (size_t i = 1; i < pool.size(); ++i)
    if (!pool[i].isPlaying()) return static_cast<int>(i);
  return -1;
}

TEST_F(AudioChannelTest, PoolTellsWhenNoChannelIsFree) {
  std::vector<vr::AudioChannel> pool;
  for (int i = 0; i < 5; ++i) pool.emplace_back(device);
  const vr::AudioClip shortClip = toneClip("short", 440, 0.05);
  EXPECT_EQ(firstFree(pool), 1);
  for (int i = 1; i < 5; ++i) {
    pool[i].setClip(i == 4 ? shortClip : longClip);
    pool[i].play();
  }
  EXPECT_EQ(firstFree(pool), -1);
  pool[2].stop();
  EXPECT_EQ(firstFree(pool), 2);
  pool[2].play();
  EXPECT_EQ(firstFree(pool), -1);
  // A one-shot clip frees its channel when it runs out.
  EXPECT_TRUE(waitFor(device, [&] { return firstFree(pool) == 4; }, 2.0));
  // A paused channel reads as not playing, so the pool may take it.
  pool[1].pause();
  EXPECT_EQ(firstFree(pool), 1);
  EXPECT_TRUE(pool[1].isPaused());
}

TEST_F(AudioChannelTest, PauseHoldsThePositionAndResumeContinues) {
  // Both ways of resuming continue from the held position.
  for (bool viaPlay : {false, true}) {
    SCOPED_TRACE(viaPlay ? "play()" : "unpause()");
    vr::AudioChannel ch(device);
    ch.setClip(longClip);
    ch.play();
    ASSERT_TRUE(waitFor(device, [&] { return ch.positionSeconds() > 0.1; }, 2.0));
    ch.pause();
    const double held = ch.positionSeconds();
    EXPECT_FALSE(ch.isPlaying());
    EXPECT_TRUE(ch.isPaused());
    runFor(device, 0.1);
    EXPECT_EQ(ch.positionSeconds(), held);
    if (viaPlay)
      ch.play();
    else
      ch.unpause();
    EXPECT_TRUE(ch.isPlaying());
    EXPECT_FALSE(ch.isPaused());
    EXPECT_GE(ch.positionSeconds(), held);
    EXPECT_TRUE(waitFor(device, [&] { return ch.positionSeconds() > held + 0.05; }, 2.0));
    EXPECT_LT(ch.positionSeconds(), held + 1.0);
  }
}

TEST_F(AudioChannelTest, VolumeAndPitchAreClamped) {
  vr::AudioChannel ch(device);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float in, volume, pitch;
  } cases[] = {
      {-1.f, 0.f, 1.f}, {0.f, 0.f, 1.f}, {0.005f, 0.005f, 0.01f}, {0.5f, 0.5f, 0.5f},
      {1.f, 1.f, 1.f},  {2.f, 1.f, 2.f}, {100.f, 1.f, 10.f},     {nan, 0.f, 1.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    ch.setVolume(c.in);
    ch.setPitch(c.in);
    EXPECT_EQ(ch.volume(), c.volume);
    EXPECT_EQ(ch.pitch(), c.pitch);
  }
}

TEST_F(AudioChannelTest, StopRewindsToTheStartSample) {
  vr::AudioChannel ch(device);
  ch.setClip(longClip);
  ch.setStartSample(44100);  // 1 s in
  EXPECT_DOUBLE_EQ(ch.positionSeconds(), 1.0);
  ch.play();
  ASSERT_TRUE(waitFor(device, [&] { return ch.positionSeconds() > 1.05; }, 2.0));
  ch.stop();
  EXPECT_FALSE(ch.isPlaying());
  EXPECT_FALSE(ch.isPaused());
  EXPECT_DOUBLE_EQ(ch.positionSeconds(), 1.0);
  ch.play();
  EXPECT_TRUE(ch.isPlaying());
  EXPECT_LT(ch.positionSeconds(), 1.05);
  // A new clip stops the channel and starts it from the beginning.
  ch.setClip(longClip);
  EXPECT_FALSE(ch.isPlaying());
  EXPECT_EQ(ch.startSample(), 0);
  EXPECT_EQ(ch.positionSeconds(), 0.0);
}

TEST_F(AudioChannelTest, StartSampleIsClampedToTheClip) {
  vr::AudioChannel ch(device);
  ch.setClip(toneClip("half", 440, 0.5));
  ch.setStartSample(-10);
  EXPECT_EQ(ch.startSample(), 0);
  ch.setStartSample(1'000'000);
  EXPECT_EQ(ch.startSample(), 22050);
  ch.play();  // starting at the very end: ends at once instead of reading past the clip
  EXPECT_TRUE(waitFor(device, [&] { return !ch.isPlaying(); }, 1.0));
}

TEST_F(AudioChannelTest, LoopingKeepsPlayingUntilTheLoopIsCleared) {
  vr::AudioChannel ch(device);
  const vr::AudioClip clip = toneClip("loop", 440, 0.1);
  ch.setClip(clip);
  ch.setLoop(true);
  ch.play();
  runFor(device, 0.35);
  EXPECT_TRUE(ch.isPlaying());
  EXPECT_LT(ch.positionSeconds(), clip.lengthSeconds());
  ch.setLoop(false);  // finishes the current pass
  EXPECT_TRUE(waitFor(device, [&] { return !ch.isPlaying(); }, 1.0));
}

TEST_F(AudioChannelTest, DelayedPlayStartsAfterTheDelayInGameTime) {
  vr::AudioChannel ch(device);
  ch.setClip(longClip);
  ch.playDelayed(0.5f);
  EXPECT_TRUE(ch.isPlaying());  // waiting counts as playing: the channel is taken
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // real time alone does not start it
  EXPECT_EQ(ch.positionSeconds(), 0.0);
  device.update(0.3);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ch.positionSeconds(), 0.0);
  // Pausing holds the remaining delay.
  ch.pause();
  EXPECT_FALSE(ch.isPlaying());
  device.update(1.0);
  ch.unpause();
  EXPECT_TRUE(ch.isPlaying());
  device.update(0.15);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ch.positionSeconds(), 0.0);
  device.update(0.06);  // 0.51 s of game time in all
  EXPECT_TRUE(waitFor(device, [&] { return ch.positionSeconds() > 0.02; }, 1.0));
  EXPECT_TRUE(ch.isPlaying());
  // A delay of zero plays at once.
  ch.stop();
  ch.playDelayed(0.f);
  EXPECT_TRUE(waitFor(device, [&] { return ch.positionSeconds() > 0.02; }, 1.0));
}

TEST_F(AudioChannelTest, PositionAdvancesWithPitch) {
  for (float pitch : {0.5f, 1.f, 2.f}) {
    SCOPED_TRACE(pitch);
    vr::AudioChannel ch(device);
    ch.setClip(longClip);
    ch.setPitch(pitch);
    ch.setStartSample(22050);  // starts at 0.5 s whatever the pitch
    ch.play();
    ASSERT_TRUE(waitFor(device, [&] { return ch.positionSeconds() > 0.5; }, 1.0));
    const auto t0 = std::chrono::steady_clock::now();
    const double p0 = ch.positionSeconds();
    runFor(device, 0.4);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The position advances pitch times faster than real time (loose: the mix runs in blocks).
    EXPECT_NEAR((ch.positionSeconds() - p0) / wall, pitch, 0.3 * pitch);
  }
}

TEST_F(AudioChannelTest, EmptyClipDoesNotPlay) {
  vr::AudioChannel ch(device);
  ch.play();
  EXPECT_FALSE(ch.isPlaying());
  ch.playDelayed(0.1f);
  EXPECT_FALSE(ch.isPlaying());
  EXPECT_EQ(ch.positionSeconds(), 0.0);
}

TEST(AudioDevice, OnlyOneDeviceOpensAndClosingIdlesItsChannels) {
  auto device = std::make_unique<vr::AudioDevice>();
  ASSERT_TRUE(device->isOpen());
  EXPECT_EQ(device->frequency(), 44100);
  {
    vr::LogCapture log;
    vr::AudioDevice second;
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(log.lines().size(), 1u);
  }
  vr::AudioChannel ch(*device);
  ch.setClip(toneClip("t", 440, 5.0));
  ch.play();
  EXPECT_TRUE(ch.isPlaying());
  device.reset();
  EXPECT_FALSE(ch.isPlaying());
  ch.play();  // refused, without a crash
  EXPECT_FALSE(ch.isPlaying());
  vr::AudioDevice reopened;  // the first one released the output
  EXPECT_TRUE(reopened.isOpen());
}

}  // namespace
