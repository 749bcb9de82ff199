#pragma once
// A real engine on the headless backend, with the shell types registered and the content
// folder as template root; shared static state is emptied on both sides of each test.
#include <gtest/gtest.h>

#include <memory>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "shell/core/game_data.h"
#include "shell/core/game_refs.h"
#include "shell/register_types.h"

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerShellTypes();
    clGameRefs::mClear();
    clGameData::mRestoreDefaults();
    vr::logcfg::setStderr(false);
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);
  }
  void TearDown() override {
    engine.reset();
    clGameRefs::mClear();
    clGameData::mRestoreDefaults();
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
