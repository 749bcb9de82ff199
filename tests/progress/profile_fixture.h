#pragma once
// A headless engine with the profile store's template, a fresh save folder and a fixed clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "core/game_refs.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"

class ProfileTest : public ::testing::Test {
 protected:
  // 2024-05-06 12:08:09 local.
  static constexpr int64_t cNOW = 638505940890000000;

  void SetUp() override {
    registerCoreTypes();
    registerProgressTypes();
    vrtest::freshStatics();
    vr::logcfg::setStderr(false);
    std::string tmpl = (std::filesystem::temp_directory_path() / "vr_profile_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    folder = tmpl;
    vr::Files::setSaveFolder(folder);
    vr::Clock::setNowOverride(cNOW);
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);
  }
  void TearDown() override {
    engine.reset();
    vrtest::freshStatics();
    vr::Clock::setNowOverride(std::nullopt);
    vr::Files::setSaveFolder("");
    vr::logcfg::setStderr(true);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // Clones the store from its template, as the boot does (it loads or writes the file now).
  clProfileManager* createStore() {
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Managers/ProfileManager"), nullptr);
    EXPECT_NE(n, nullptr);
    if (!n) return nullptr;
    n->setName("ProfileManager");
    store = n->getComponent<clProfileManager>();
    clGameRefs::pProfileManager = store;
    return store;
  }
  // Ends this run of the store and starts the next one from the file.
  clProfileManager* restart() {
    if (store) engine->world().destroyImmediate(&store->node());
    store = nullptr;
    return createStore();
  }
  std::string path() const { return folder + "/profiles.dat"; }
  std::vector<uint8_t> fileBytes(const std::string& p) const {
    std::vector<uint8_t> b;
    vr::Files::readAll(p, b);
    return b;
  }
  void writeFile(const std::string& p, const std::vector<uint8_t>& b) { ASSERT_TRUE(vr::Files::atomicWrite(p, b)); }

  std::string folder;
  std::unique_ptr<vr::Engine> engine;
  clProfileManager* store = nullptr;
};
