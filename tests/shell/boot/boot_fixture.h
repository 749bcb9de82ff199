#pragma once
// The real start scene and manager templates on the headless engine, from an empty save
// folder. The content folder is a temporary copy made of links to the game's content, so a
// test can leave out the race engine or put the flow's stand-ins (tests/fixtures/flow) in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>
#include <memory>
#include <string>

#include "../flow/flow_doubles.h"
#include "app/game_types.h"
#include "app/start_scene.h"
#include "platform/scene/layers.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/device/ad_provider.h"
#include "platform/device/device_events.h"
#include "platform/loop/engine.h"
#include "progress/profile_file.h"
#include "progress/register_types.h"
#include "services/register_types.h"
#include "services/service_settings.h"
#include "core/fatal_stop.h"
#include "core/game_data.h"
#include "core/game_refs.h"
#include "shell/loader.h"
#include "shell/register_types.h"

namespace fs = std::filesystem;

class BootTest : public ::testing::Test {
 protected:
  enum class Race { Missing, StandIn };

  void SetUp() override {
    registerGameTypes();
    registerFlowDoubles();
    clGameRefs::mClear();
    clGameData::mRestoreDefaults();
    clFatalStop::mClear();
    clServiceSettings::mReset();
    vr::ads::AdProvider::reset();
    vr::DeviceEvents::clear();
    vr::logcfg::setStderr(false);
    fs::remove_all(dir);
    fs::create_directories(dir / "save");
    vr::Files::setSaveFolder((dir / "save").string());
  }
  void TearDown() override {
    engine.reset();
    clGameRefs::mClear();
    clGameData::mRestoreDefaults();
    clFatalStop::mClear();
    vr::ads::AdProvider::reset();
    vr::DeviceEvents::clear();
    vr::logcfg::setStderr(true);
    vr::Layers::reset();
    fs::remove_all(dir);
  }

  // Replaces the start scene's menu manager by the flow's stand-in.
  FlowTestMenuManager* standInMenus() {
    vr::SceneNode* node = world().findByName("MenuManager");
    for (size_t i = 0; i < node->componentCount(); ++i)
      if (dynamic_cast<clMenuManagerLink*>(node->component(i))) world().destroyComponent(node->component(i));
    return node->addComponent<FlowTestMenuManager>();
  }

  // Builds the content folder, starts the engine on it and loads the start scene.
  void start(Race race) {
    const fs::path content = dir / "content";
    fs::create_directories(content);
    for (const auto& e : fs::directory_iterator(VR_CONTENT_DIR)) {
      const std::string name = e.path().filename().string();
      if (name == "Game" || name == "Menus") continue;
      fs::create_directory_symlink(e.path(), content / name);
    }
    // The menus' shared templates (shadows, popups) are the game's; the pages are the stand-ins'.
    fs::create_directories(content / "Menus");
    for (const auto& e : fs::directory_iterator(fs::path(VR_CONTENT_DIR) / "Menus"))
      if (e.path().filename() != "SubMenus") fs::create_symlink(e.path(), content / "Menus" / e.path().filename());
    // The race's shared templates (themes, bodies, effects) are the game's; the engine is the
    // stand-in's, or missing.
    fs::create_directories(content / "Game");
    for (const auto& e : fs::directory_iterator(fs::path(VR_CONTENT_DIR) / "Game"))
      if (e.path().filename() != "Engine.json") fs::create_symlink(e.path(), content / "Game" / e.path().filename());
    if (race == Race::StandIn) {
      fs::create_symlink(fs::path(VR_TEST_FIXTURES) / "flow" / "Game" / "Engine.json", content / "Game" / "Engine.json");
      fs::create_directory_symlink(fs::path(VR_TEST_FIXTURES) / "flow" / "Menus" / "SubMenus",
                                   content / "Menus" / "SubMenus");
    }
    vr::EngineConfig cfg;
    cfg.contentDir = content.string();
    // The layer names, as the game loads them before its first scene.
    std::string layersError;
    ASSERT_TRUE(vr::Layers::loadFile((content / "Project" / "Layers.json").string(), layersError)) << layersError;
    engine = std::make_unique<vr::Engine>(cfg);
    ASSERT_TRUE(vr::loadStartScene("Scenes/Start"));
    loaderNode = world().findByPath("/Loader");
    ASSERT_TRUE(loaderNode);
    loader = loaderNode->getComponent<clLoader>();
    ASSERT_NE(loader, nullptr);
  }
  // A (re)start of the game with these locale variables (null: unset), run past the boot's
  // localization step; the save folder is kept.
  void bootWith(const char* lcAll, const char* lcMessages, const char* lang) {
    engine.reset();
    clGameRefs::mClear();
    clGameData::mRestoreDefaults();
    clFatalStop::mClear();
    vr::ads::AdProvider::reset();
    vr::DeviceEvents::clear();
    fs::remove_all(dir / "content");
    const std::pair<const char*, const char*> vars[] = {{"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
    for (auto [name, value] : vars) value ? ::setenv(name, value, 1) : ::unsetenv(name);
    start(Race::Missing);
    frames(8);
    for (auto [name, value] : vars) ::unsetenv(name);
    ::setenv("LANG", "C.UTF-8", 1);
  }
  template <class Env>
  void bootWith(const Env& e) {
    bootWith(e.lcAll, e.lcMessages, e.lang);
  }
  // The language column stored in profiles.dat, read back from the file.
  int32_t storedLanguage() {
    clProfileManagerDefs::clData d;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!vr::Files::readAll((dir / "save" / "profiles.dat").string(), bytes, &error)) return -1;
    if (!clProfileFile::mDecode(bytes, d, error)) return -1;
    return d.pPrefs.pLanguage;
  }
  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // Runs frames until the loader's node is gone; how many ran, or -1 within `limit`.
  int framesUntilHandover(int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      engine->step();
      if (!loaderNode) return i;
    }
    return -1;
  }

  fs::path dir = fs::temp_directory_path() / ("vr_boot_" + std::to_string(::getpid()));
  std::unique_ptr<vr::Engine> engine;
  vr::NodeRef loaderNode;
  clLoader* loader = nullptr;
};
