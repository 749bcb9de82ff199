// The mixer's hand-over between the main thread and the audio thread: a thread that mixes
// without pause while the main thread keeps changing clips, starting, stopping and removing
// channels. What the audio thread may still read is freed only once it has let go (under the
// sanitizers a clip or voice freed too early is a use after free), and every channel ends in
// the state the main thread last asked for.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/audio/audio_mixer.h"
#include "tests/platform/audio/audio_test_util.h"

namespace {

TEST(MixerThreadsTest, ChangesFromTheMainThreadNeverStopTheMixAndFreeNothingInUse) {
  vr::Mixer m(44100, 256);
  m.setLive(true);
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread audio([&] {
    std::vector<int16_t> out(256 * 2);
    while (!stop.load()) {
      m.mix(out.data(), 256);
      blocks.fetch_add(1);
    }
  });
  const vr::AudioClip a = vrtest::toneClip("a", 440, 0.05), b = vrtest::toneClip("b", 660, 0.02);
  std::vector<std::unique_ptr<vr::Voice>> voices;
  for (int round = 0; round < 400; ++round) {
    auto v = std::make_unique<vr::Voice>();
    m.add(v.get());
    m.setClip(*v, round % 2 ? a : b);
    m.start(*v);
    voices.push_back(std::move(v));
    for (auto& x : voices) {
      m.setClip(*x, round % 3 ? a : b);
      m.start(*x);
      if (round % 5 == 0) m.pause(*x);
      m.update(0.016);
    }
    if (voices.size() > 6) {
      m.remove(std::move(voices.front()));
      voices.erase(voices.begin());
    }
  }
  for (auto& x : voices) m.stop(*x);
  const int before = blocks.load();
  while (blocks.load() < before + 2) std::this_thread::yield();  // the stops are applied
  for (auto& x : voices) {
    EXPECT_EQ(x->phase, vr::Voice::Phase::Stopped);
    EXPECT_FALSE(x->playing);  // the audio thread applied the last stop
  }
  stop.store(true);
  audio.join();
  for (auto& x : voices) m.remove(std::move(x));
}

// Without a device pulling audio, the main thread applies its own commands: a test (or a game
// without sound) can pump the mixer by hand and sees each step at once.
TEST(MixerThreadsTest, APumpedMixerPlaysRunsOutAndSettles) {
  vr::Mixer m(44100, 512);
  m.setLive(true);
  auto v = std::make_unique<vr::Voice>();
  m.add(v.get());
  m.setClip(*v, vrtest::toneClip("t", 440, 0.02));  // 882 frames
  m.start(*v);
  EXPECT_EQ(m.position(*v), 0.0);
  std::vector<int16_t> out(512 * 2);
  m.mix(out.data(), 512);
  EXPECT_DOUBLE_EQ(m.position(*v), 512.0);
  EXPECT_FALSE(m.ended(*v));
  m.mix(out.data(), 512);
  EXPECT_TRUE(m.ended(*v));
  m.update(0);
  EXPECT_EQ(v->phase, vr::Voice::Phase::Stopped);
  m.remove(std::move(v));
}

}  // namespace
