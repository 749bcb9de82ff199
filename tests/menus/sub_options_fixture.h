#pragma once
// The start scene's menu camera and menu manager with the real page templates, over the real
// sound, profile and idle managers in a fresh save folder: pages are opened through the menu
// manager and pressed with a finger on their real buttons. restartManagers() ends the managers'
// run and starts the next one from the files, as a new launch of the game does.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "menus/popup.h"
#include "menus/popup_manager.h"
#include "menus/sub_options.h"
#include "ui/menu_position_component.h"
#include "platform/base/files.h"
#include "platform/camera/camera.h"
#include "progress/idle_manager.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "services/register_types.h"
#include "services/sound_manager.h"

class PagesTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    registerProgressTypes();
    registerServiceTypes();
    std::string tmpl = (std::filesystem::temp_directory_path() / "vr_pages_XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    folder = tmpl;
    vr::Files::setSaveFolder(folder);
    startManagers();
    loadStartSceneNodes({"MenuCamera", "MenuManager"});
    menus = clMenuManager::GetInstance();
    ASSERT_NE(menus, nullptr);
    clGameRefs::pMenuManager.mAssign(&menus->node());
    menus->Initialize();
    frames(3);  // the main menu is on screen
  }
  void TearDown() override {
    MenuTest::TearDown();
    vr::Files::setSaveFolder("");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // The sound, profile and idle managers from their templates, as the boot creates them.
  void startManagers() {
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
    frames(1);
  }
  void restartManagers() {
    for (vr::Component* c : {static_cast<vr::Component*>(sound), static_cast<vr::Component*>(profile),
                             static_cast<vr::Component*>(idle)})
      world().destroyImmediate(&c->node());
    sound = nullptr;
    profile = nullptr;
    idle = nullptr;
    startManagers();
  }

  // Asks for page `idx` and steps until it is on screen and its panel has arrived.
  template <class Page>
  Page* open(int32_t idx) {
    menus->RequestMenuIndex(idx);
    for (int i = 0; i < 300; ++i) {
      frames(1);
      auto* page = dynamic_cast<Page*>(menus->mSubMenu());
      if (!page || menus->mActiveSubMenuIndex() != idx) continue;
      vr::SceneNode* pivot = page->node().findChild("Pivot");
      if (!pivot) pivot = page->node().findChild("Main");
      auto* pos = pivot ? pivot->getComponent<clMenuPositionComponent>() : nullptr;
      if (pos && pos->IsIdle()) return page;
    }
    ADD_FAILURE() << "page " << idx << " did not arrive";
    return nullptr;
  }
  clSubOptions* openOptions() { return open<clSubOptions>(clMenuManager::SUB_IDX_OPTIONS); }

  // The node at `path` under the page on screen.
  vr::SceneNode* find(const std::string& path) const {
    vr::SceneNode* page = menus->mSubMenuNode();
    return page ? page->find(path) : nullptr;
  }
  std::string labelText(const std::string& path) const {
    vr::SceneNode* n = find(path);
    const vr::TextLabel* l = n ? n->getComponent<vr::TextLabel>() : nullptr;
    return l ? l->text() : "<no label at " + path + ">";
  }
  // A finger down and up on the centre of the button at `path` under the page on screen.
  void tap(const std::string& path) {
    vr::SceneNode* n = find(path);
    ASSERT_NE(n, nullptr) << path;
    tapAt(*n);
  }
  void tapAt(const vr::SceneNode& n) {
    const vr::Vec3 s = menus->pMenuCameraObject->worldToScreen(n.position());
    vr::Input::get().pushTouch(1, vr::TouchPhase::Began, {s.x, s.y});
    frames(1);
    vr::Input::get().pushTouch(1, vr::TouchPhase::Ended, {s.x, s.y});
    frames(1);
  }
  void post(const char* name) { clNotificationCenter::PostNotification(nullptr, name); }

  std::vector<uint8_t> bytes(const std::string& name) const {
    std::vector<uint8_t> b;
    vr::Files::readAll(folder + "/" + name, b);
    return b;
  }
  size_t openPopupsOfKind(int32_t kind) const {
    size_t n = 0;
    for (int32_t id = 1; id <= menus->pPopupManager->mLastId(); ++id)
      if (clPopup* p = menus->pPopupManager->GetPopupInstanceByID(id); p && p->popupType == kind) ++n;
    return n;
  }

  std::string folder;
  clMenuManager* menus = nullptr;
  clSoundManager* sound = nullptr;
  clProfileManager* profile = nullptr;
  clIdleManager* idle = nullptr;
};
