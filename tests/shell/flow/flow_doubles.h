#pragma once
// Stand-ins for the race engine, the menu manager and its pages, driven the way the real ones
// drive the game manager: the engine reports its scene ready and the race's end through the
// game manager's events, the pages answer their buttons' messages.
#include <string>
#include <vector>

#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "core/flow_links.h"
#include "core/game_data.h"
#include "shell/game_manager.h"
#include "core/game_refs.h"
#include "core/notification_center.h"

// The race engine of tests/fixtures/flow/Game/Engine.json. It reports its scene ready after
// `readyAfterFrames` frames (what the race director does) and the game over in the frame after
// finishRace() (what the engine does when the race director ends the race).
class FlowTestEngine : public vr::Behaviour, public clEngineLink {
  VR_TYPE(FlowTestEngine, vr::Behaviour)

 public:
  int readyAfterFrames = 3;
  static inline int sCreated = 0;
  static inline bool sTutorialMode = false;

  bool enabled = false;
  bool live = false;
  int begun = 0;
  int frames = 0;

  void mEnabled(bool aEnabled) override { enabled = aEnabled; }
  void mGameBegin() override {
    live = true;
    ++begun;
  }
  bool mTutorialModeActive() const override { return sTutorialMode; }
  // Ends the race next frame with these points and tokens.
  void finishRace(int points, int tokens) {
    points_ = points;
    tokens_ = tokens;
    finish_ = true;
  }

  static void declare(vr::TypeBuilder<FlowTestEngine>& t) { t.field<&FlowTestEngine::readyAfterFrames>("readyAfterFrames"); }

 protected:
  void onCreate() override { ++sCreated; }
  void onUpdate() override {
    ++frames;
    clGameManager* gm = clGameRefs::pGameManager.get();
    if (frames == readyAfterFrames && gm) gm->mEventEngineReady();
    if (finish_ && gm) {
      finish_ = false;
      live = false;
      clGameData::pProperties.pPoints = points_;
      clGameData::pProperties.pTokens = tokens_;
      gm->mEventPlayerGameOver();
    }
  }

 private:
  bool finish_ = false;
  int points_ = 0, tokens_ = 0;
};

// One page at a time from "Menus/SubMenus/" + pSubMenus[index], swapped in the frame after a
// request (the real manager takes a few frames; the game manager does not depend on that).
class FlowTestMenuManager : public vr::Behaviour, public clMenuManagerLink {
  VR_TYPE(FlowTestMenuManager, vr::Behaviour)

 public:
  std::vector<std::string> pSubMenus;
  bool initialized = false;
  std::vector<int> requests;  // every index asked for, in order
  int clears = 0;

  void Initialize() override {
    initialized = true;
    RequestMenuIndex(0);
  }
  void RequestMenuIndex(int32_t aMenuIdx) override {
    requests.push_back(aMenuIdx);
    request_ = aMenuIdx;
    clear_ = false;
  }
  void RequestClearMenu() override {
    ++clears;
    clear_ = true;
  }
  int32_t mActiveSubMenuIndex() const override { return active_; }

  static void declare(vr::TypeBuilder<FlowTestMenuManager>& t) { t.field<&FlowTestMenuManager::pSubMenus>("pSubMenus"); }

 protected:
  void onUpdate() override {
    if (clear_) {
      clear_ = false;
      drop();
      return;
    }
    if (request_ < 0 || request_ == active_) return;
    drop();
    if (size_t(request_) < pSubMenus.size())
      page_ = vr::instantiate(vr::NodeTemplate("Menus/SubMenus/" + pSubMenus[size_t(request_)]), &node());
    active_ = request_;
    request_ = -1;
  }

 private:
  void drop() {
    if (vr::SceneNode* p = page_.get()) node().world().destroy(p);
    page_ = {};
    active_ = -1;
  }
  int32_t request_ = -1;
  int32_t active_ = -1;
  bool clear_ = false;
  vr::NodeRef page_;
};

// A page that answers its buttons' messages while it is on screen.
class FlowTestPage : public vr::Behaviour {
  VR_TYPE(FlowTestPage, vr::Behaviour)

 public:
  std::vector<std::string> observes;

  void NTF_BTN_PLAY() {
    if (clGameManager* g = gm()) g->mEventMainMenuBtPlay();
  }
  // Both game-over buttons go back to the main menu.
  void NTF_GO_MENU_BTN() {
    if (clGameManager* g = gm()) g->mEventGameOverBtMainMenu();
  }
  void NTF_TRY_AGAIN_BTN() {
    if (clGameManager* g = gm()) g->mEventGameOverBtMainMenu();
  }
  void NTF_GO_GAME_BTN() {
    if (clGameManager* g = gm()) g->mEventGameOverBtPlayAgain();
  }

  static void declare(vr::TypeBuilder<FlowTestPage>& t) {
    t.field<&FlowTestPage::observes>("observes");
    t.handler<&FlowTestPage::NTF_BTN_PLAY>("NTF_BTN_PLAY");
    t.handler<&FlowTestPage::NTF_GO_MENU_BTN>("NTF_GO_MENU_BTN");
    t.handler<&FlowTestPage::NTF_TRY_AGAIN_BTN>("NTF_TRY_AGAIN_BTN");
    t.handler<&FlowTestPage::NTF_GO_GAME_BTN>("NTF_GO_GAME_BTN");
  }

 protected:
  void onCreate() override {
    for (const std::string& n : observes) clNotificationCenter::AddObserver(this, n);
  }
  void onDestroy() override {
    for (const std::string& n : observes) clNotificationCenter::RemoveObserver(this, n);
  }

 private:
  static clGameManager* gm() { return clGameRefs::pGameManager.get(); }
};

inline void registerFlowDoubles() {
  auto& r = vr::TypeRegistry::global();
  r.add<FlowTestEngine>();
  r.add<FlowTestMenuManager>();
  r.add<FlowTestPage>();
}
