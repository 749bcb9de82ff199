#pragma once
// The main-menu page from its real template, on the start scene's menu camera and menu manager,
// over the real sound, profile and idle managers (the profile file written first, in a fresh
// save folder) and the real game manager, which the test moves into its main-menu state as the
// race director does. Buttons are pressed by a finger on their centres.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/menus/menu_fixture.h"
#include "menus/sub_main.h"
#include "ui/menu_position_component.h"
#include "ui/menu_shaker.h"
#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/camera/camera.h"
#include "platform/render/sprite_renderer.h"
#include "progress/idle_manager.h"
#include "progress/profile_file.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "services/register_types.h"
#include "shell/register_types.h"
#include "services/sound_manager.h"
#include "core/notification_names.h"
#include "shell/game_manager.h"

class MainMenuTest : public MenuTest {
 protected:
  // 2024-05-06 12:08:09 local: the idle block's session time.
  static constexpr int64_t cNOW = 638505940890000000;
  using Data = clProfileManagerDefs::clData;

  void SetUp() override {
    MenuTest::SetUp();
    registerShellTypes();
    registerProgressTypes();
    registerServiceTypes();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vr_main_menu_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    folder = tmpl;
    vr::Files::setSaveFolder(folder);
    vr::Clock::setNowOverride(cNOW);
  }
  void TearDown() override {
    MenuTest::TearDown();
    vr::Clock::setNowOverride(std::nullopt);
    vr::Files::setSaveFolder("");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  static Data player(int64_t aMoney, int32_t aLevel) {
    Data d;
    d.pShop.pTokens = aMoney;
    d.pScore.pLevel = aLevel;
    return d;
  }

  // `d` in profiles.dat, the managers from their templates, then the menus with the main page
  // on screen (waiting for the race camera's message).
  void boot(const Data& d) {
    ASSERT_TRUE(vr::Files::atomicWrite(path(), clProfileFile::mEncode(d)));
    vr::SceneNode* s = vr::instantiate(vr::NodeTemplate("Managers/SoundManager"), nullptr);
    ASSERT_NE(s, nullptr);
    sound = s->getComponent<clSoundManager>();
    while (!sound->mLoadAudio()) {
    }
    clGameRefs::pSoundManager = sound;
    vr::SceneNode* p = vr::instantiate(vr::NodeTemplate("Managers/ProfileManager"), nullptr);
    ASSERT_NE(p, nullptr);
    profile = p->getComponent<clProfileManager>();
    clGameRefs::pProfileManager = profile;
    vr::SceneNode* i = vr::instantiate(vr::NodeTemplate("Managers/IdleManager"), nullptr);
    ASSERT_NE(i, nullptr);
    idle = i->getComponent<clIdleManager>();
    game = world().createNode("GameManager")->addComponent<clGameManager>();
    loadStartSceneNodes({"MenuCamera", "MenuManager"});
    menus = clMenuManager::GetInstance();
    ASSERT_NE(menus, nullptr);
    clGameRefs::pMenuManager.mAssign(&menus->node());
    menus->Initialize();
    frames(3);
    page = dynamic_cast<clSubMain*>(menus->mSubMenu());
    ASSERT_NE(page, nullptr) << "the main page is on screen";
  }
  // The race scene is ready: the game manager waits on the main menu.
  void raceSceneReady() { game->mEventEngineReady(); }
  // The race camera's message, then frames until every panel has stopped moving.
  void springIn() {
    clNotificationCenter::PostNotification(nullptr, clNotificationNames::NTF_SPRING_IN_SUB_MAIN);
    settle();
  }
  void settle() {
    for (int i = 0;
         i < 240 && !(page->pMainPivot->IsIdle() && page->pTopPivot->IsIdle() && page->pivotBottom->IsIdle()); ++i)
      frames(1);
  }
  // Boot, scene ready, panels in: the page as a player first meets it.
  void bootToMenu(const Data& d) {
    boot(d);
    raceSceneReady();
    springIn();
    frames(2);
  }

  static bool atShowingPlace(const clMenuPositionComponent& p) {
    const vr::Vec3 at = p.node().localPosition();
    const vr::Vec2 want = p.workingShowingPosition();
    return std::abs(at.x - want.x) < 0.05f && std::abs(at.y - want.y) < 0.05f;
  }

  vr::SceneNode* find(const std::string& aPath) const { return page->node().find(aPath); }
  std::string text(const vr::Ref<vr::TextLabel>& aLabel) const {
    return aLabel ? aLabel->text() : std::string("<no label>");
  }
  static bool shown(const vr::NodeRef& aNode) { return aNode && aNode->activeSelf(); }

  void fingerDown(const vr::SceneNode& n) {
    const vr::Vec3 s = menus->pMenuCameraObject->worldToScreen(n.position());
    vr::Input::get().pushTouch(1, vr::TouchPhase::Began, {s.x, s.y});
    frames(1);
  }
  void fingerUp(const vr::SceneNode& n) {
    const vr::Vec3 s = menus->pMenuCameraObject->worldToScreen(n.position());
    vr::Input::get().pushTouch(1, vr::TouchPhase::Ended, {s.x, s.y});
    frames(1);
  }
  void tap(const vr::SceneNode& n) {
    fingerDown(n);
    fingerUp(n);
  }
  void tap(const clMenuTouchComponent* b) {
    ASSERT_NE(b, nullptr);
    tap(b->node());
  }

  std::string path() const { return folder + "/profiles.dat"; }
  std::vector<uint8_t> fileBytes() const {
    std::vector<uint8_t> b;
    vr::Files::readAll(path(), b);
    return b;
  }
  Data savedData() const {
    Data d;
    std::string error;
    EXPECT_TRUE(clProfileFile::mDecode(fileBytes(), d, error)) << error;
    return d;
  }

  std::string folder;
  clMenuManager* menus = nullptr;
  clSoundManager* sound = nullptr;
  clProfileManager* profile = nullptr;
  clIdleManager* idle = nullptr;
  clGameManager* game = nullptr;
  clSubMain* page = nullptr;
};
