#pragma once
// The game manager in a scene like the game's after boot: a playfield, a profile store on a
// temporary save folder, the node "MenuManager" with a stand-in menu manager, and the race
// engine and menu pages cloned from tests/fixtures/flow.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "flow_doubles.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "core/fatal_stop.h"
#include "shell/game_manager.h"
#include "core/playfield.h"
#include "shell/register_types.h"
#include "shell/screen_fader.h"
#include "tests/support/core/fresh_statics.h"

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerShellTypes();
    registerProgressTypes();
    registerFlowDoubles();
    vrtest::freshStatics();
    FlowTestEngine::sCreated = 0;
    FlowTestEngine::sTutorialMode = false;
    vr::logcfg::setStderr(false);
    std::filesystem::remove_all(saveDir);
    std::filesystem::create_directories(saveDir);
    vr::Files::setSaveFolder(saveDir.string());
    vr::EngineConfig cfg;
    cfg.contentDir = std::string(VR_TEST_FIXTURES) + "/flow";
    engine = std::make_unique<vr::Engine>(cfg);

    vr::SceneNode* pf = world().createNode("Playfield");
    playfield = pf->addComponent<clPlayfield>();
    playfield->pFolder.pParticles = world().createNode("Particles", pf);
    playfield->pFolder.pProjectiles = world().createNode("Projectiles", pf);
    playfield->pFolder.pItems = world().createNode("Items", pf);
    clGameRefs::pPlayfield = playfield;
    clGameRefs::pProfileManager = world().createNode("ProfileManager")->addComponent<clProfileManager>();

    menuManager = world().createNode("MenuManager")->addComponent<FlowTestMenuManager>();
    menuManager->pSubMenus = {"MainMenu", "Options", "GameOver", "Tutorial", "Pause", "Shop"};
    gm = world().createNode("GameManager")->addComponent<clGameManager>();
    frames(1);  // the game manager registers itself before its first frame
  }
  void TearDown() override {
    engine.reset();
    vrtest::freshStatics();
    vr::logcfg::setStderr(true);
    std::filesystem::remove_all(saveDir);
  }

  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // Runs frames until `done` holds, at most `limit`; the number run, or -1 if it never held.
  template <class F>
  int framesUntil(F done, int limit = 600) {
    for (int i = 1; i <= limit; ++i) {
      engine->step();
      if (done()) return i;
    }
    return -1;
  }
  // What the boot leaves: a black screen, then the engine and the main menu asked for.
  void boot() {
    while (clScreenFader::mFade(-10, vr::Rgba(0, 0, 0, 1), 0, 1, 0.5f, false)) engine->step();
    gm->mStart();
  }
  // Boots and runs until the main menu is in charge and the screen has faded in.
  void bootToMainMenu() {
    boot();
    ASSERT_GT(framesUntil([&] { return gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::Idle; }), 0);
  }
  // From the main menu, presses play and runs until the race is live.
  void playToRace() {
    clNotificationCenter::PostNotification(nullptr, "NTF_BTN_PLAY");
    ASSERT_GT(framesUntil([&] { return gm->mPrgCtrl() == clGameManager::enPrgCtrl::Play; }), 0);
  }
  FlowTestEngine* raceEngine() const {
    vr::SceneNode* n = clGameRefs::pEngine.pObject.get();
    return n ? n->getComponent<FlowTestEngine>() : nullptr;
  }
  // Opacity of the flow's fade, or -1 when there is none.
  static float fadeAlpha() {
    const clScreenFader* f = clScreenFader::mCurrent();
    const clScreenFader::stFade* fade = f ? f->mFind(-10) : nullptr;
    return fade ? fade->pGUI.pAlpha.pCurrent : -1.f;
  }

  std::filesystem::path saveDir =
      std::filesystem::temp_directory_path() / ("vr_flow_" + std::to_string(::getpid()));
  std::unique_ptr<vr::Engine> engine;
  clPlayfield* playfield = nullptr;
  FlowTestMenuManager* menuManager = nullptr;
  clGameManager* gm = nullptr;
};
