#pragma once
// The start scene's real menu manager, a real game manager and profile store, and a stand-in
// race engine whose car carries the race's result: what the game-over page needs to be shown.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "tests/menus/menu_fixture.h"
#include "platform/base/files.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/register_types.h"
#include "shell/register_types.h"
#include "shell/game_manager.h"

// The race engine as the page sees it: an engine that does not run, with a car that does not
// drive. The reset sequence clones a new one from the same template.
inline constexpr const char* cGAME_OVER_STAND_IN_ENGINE = R"({
  "name": "Engine",
  "components": [ { "type": "clEngine", "enabled": false,
                    "fields": { "jumper": { "node": "Jumper", "component": "clJumper" } } } ],
  "children": [ { "name": "Jumper", "components": [ { "type": "clJumper", "enabled": false } ] } ]
})";

class GameOverWorldTest : public MenuTest {
 protected:
  // Runs once the templates are in place, before the start scene's menu nodes load.
  virtual void beforeMenus() {}
  // Up to the main menu of a started game, saves in a fresh folder.
  void startGame(const char* folderPrefix) {
    registerShellTypes();
    registerRaceTypes();
    registerProgressTypes();
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(folderPrefix) + "XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    folder = tmpl;
    vr::Files::setSaveFolder(folder);
    auto& store = vr::TemplateStore::global();
    store.putText("Game/Engine", cGAME_OVER_STAND_IN_ENGINE);
    // The main menu is another page's business: a bare page keeps these tests to this one.
    store.putText("Menus/SubMenus/MainMenu",
                  R"({ "name": "MainMenu", "layer": "MenuCamera", "components": [ { "type": "clSubMenu" } ] })");
    beforeMenus();
    loadStartSceneNodes({"MenuCamera", "MenuManager"});
    menus = clMenuManager::GetInstance();
    ASSERT_NE(menus, nullptr);
    vr::SceneNode* p = vr::instantiate(vr::NodeTemplate("Managers/ProfileManager"), nullptr);
    ASSERT_NE(p, nullptr);
    profile = p->getComponent<clProfileManager>();
    clGameRefs::pProfileManager = profile;
    gm = world().createNode("GameManager")->addComponent<clGameManager>();
    frames(1);  // the game manager registers itself
    ASSERT_EQ(clGameRefs::pGameManager.get(), gm);
    gm->mStart();  // engine and menus, as the boot does
    frames(3);
    ASSERT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_MAIN_MENU);
  }
  void TearDown() override {
    MenuTest::TearDown();
    vr::Files::setSaveFolder("");
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  // The stand-in engine's car; null before the game started.
  clJumper* car() const {
    clEngine* e = clEngine::instance();
    return e ? e->jumper.get() : nullptr;
  }

  std::string folder;
  clMenuManager* menus = nullptr;
  clProfileManager* profile = nullptr;
  clGameManager* gm = nullptr;
};
