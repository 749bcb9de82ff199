// The engine steps the shared audio output itself: delayed starts count down in its game
// time, frame by frame, with no call from the code that plays.
#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/audio/audio_source.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "audio_test_util.h"

namespace {

TEST(AudioSystem, DelayedStartsCountDownInTheEnginesGameTime) {
  vr::Engine engine;  // the standard systems, a fixed step of 1/60 s
  ASSERT_NE(engine.system<vr::AudioSystem>(), nullptr);
  auto* source = engine.world().createNode("Speaker")->addComponent<vr::AudioSource>();
  vr::AudioChannel& ch = source->channel();
  ch.setClip(vrtest::toneClip("tone", 440, 2.0));
  ch.playDelayed(0.5f);
  auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(120)); };  // a mix block or two

  vr::Time::setTimeScale(0);
  for (int i = 0; i < 60; ++i) engine.step();
  settle();
  EXPECT_EQ(ch.positionSeconds(), 0.0) << "frozen game time holds the delay";

  vr::Time::setTimeScale(1);
  for (int i = 0; i < 20; ++i) engine.step();  // 0.33 s of game time
  settle();
  EXPECT_EQ(ch.positionSeconds(), 0.0);
  for (int i = 0; i < 12; ++i) engine.step();  // 0.53 s
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (ch.positionSeconds() <= 0.0 && std::chrono::steady_clock::now() < until) settle();
  EXPECT_GT(ch.positionSeconds(), 0.0) << "started once the delay had passed";
}

}  // namespace
