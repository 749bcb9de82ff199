#pragma once
// A real engine on the headless backend, with the core types registered and the content
// folder as template root; shared static state is emptied on both sides of each test.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "core/game_data.h"
#include "core/game_refs.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    vrtest::freshStatics();
    vr::logcfg::setStderr(false);
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);
  }
  void TearDown() override {
    engine.reset();
    vrtest::freshStatics();
    vr::logcfg::setStderr(true);
  }
  vr::World& world() { return engine->world(); }
  // Runs `n` frames.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // Replaces the backend with a fixed step of `dt` seconds.
  void setFrameTime(double dt) { engine->setBackend(std::make_unique<vr::HeadlessBackend>(dt)); }

  std::unique_ptr<vr::Engine> engine;
};
