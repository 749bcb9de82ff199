#pragma once
// A headless engine over the game's content with every type registered, a save folder of its
// own, and the effects statics back at their defaults on both sides of each test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "progress/register_types.h"
#include "race/director/engine.h"
#include "race/effects/game_fx.h"
#include "race/register_types.h"
#include "services/register_types.h"
#include "services/sound_manager.h"
#include "core/game_refs.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"
#include "tests/support/temp_dir.h"

class EffectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerProgressTypes();
    registerServiceTypes();
    registerRaceTypes();
    resetStatics();
    vr::logcfg::setStderr(false);
    vr::Files::setSaveFolder(save.str());
    std::string error;
    ASSERT_TRUE(vr::Layers::loadFile(VR_CONTENT_DIR "/Project/Layers.json", error)) << error;
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);
  }
  void TearDown() override {
    vr::Time::setTimeScale(1);
    engine.reset();
    resetStatics();
    vr::Files::setSaveFolder("");
    vr::Layers::reset();
    vr::logcfg::setStderr(true);
  }
  static void resetStatics() {
    vrtest::freshStatics();
  }

  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // Clones a template at the origin as a root; fails the test when it does not load.
  vr::SceneNode* clone(const std::string& path) {
    std::string error;
    if (!vr::TemplateStore::global().load(path, &error)) ADD_FAILURE() << error;
    return vr::instantiate(vr::NodeTemplate(path), nullptr);
  }
  // The shipped sound manager with its clips loaded, registered as the game's.
  clSoundManager* makeSoundManager() {
    vr::SceneNode* n = clone("Managers/SoundManager");
    if (!n) return nullptr;
    auto* sm = n->getComponent<clSoundManager>();
    while (!sm->mLoadAudio()) {
    }
    clGameRefs::pSoundManager = sm;
    return sm;
  }
  // Attaches a T to `node`, set up by `configure` before it wakes.
  template <class T>
  T* attach(vr::SceneNode* node, const std::function<void(T&)>& configure = {}) {
    auto c = std::make_unique<T>();
    if (configure) configure(*c);
    return static_cast<T*>(node->attach(std::move(c)));
  }
  // Live root nodes of that name.
  int rootsNamed(const std::string& name) {
    int n = 0;
    for (vr::SceneNode* r : world().roots())
      if (r->name() == name && !r->isDestroying()) ++n;
    return n;
  }

  vrtest::TempDir save{"vr_effects_"};
  std::unique_ptr<vr::Engine> engine;
};
