// The page machine driven frame by frame with small pages served from memory: the switch
// sequence, the requests that must do nothing, the clear and the way back, and what happens
// when a page's template does not load or has no page object.
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "services/ads_cover.h"
#include "menus/popup_manager.h"
#include "menus/sub_menu.h"
#include "ui/fade_shadow.h"
#include "platform/camera/camera.h"

namespace {

// A page that writes what the manager asks of it into one shared list ("Main:in").
class ProbePage : public clSubMenu {
  VR_TYPE(ProbePage, clSubMenu)
 public:
  static inline std::vector<std::string> calls;
  void SpringInComponents() override { calls.push_back(pMenuName + ":in"); }
  void SpringOutComponents() override { calls.push_back(pMenuName + ":out"); }
  void RegisterObservers() override { calls.push_back(pMenuName + ":reg"); }
  void UnRegisterObservers() override { calls.push_back(pMenuName + ":unreg"); }
};

// Records the messages the manager posts.
class Listener : public vr::Behaviour {
  VR_TYPE(Listener, vr::Behaviour)
 public:
  std::vector<std::string> got;
  void NTF_HIGH_SCORE_SHARE_COMPLETE(const clNotification& n) { got.emplace_back(n.pName); }
  void NTF_HIGH_SCORE_SHARE_FAILED(const clNotification& n) { got.emplace_back(n.pName); }
  static void declare(vr::TypeBuilder<Listener>& t) {
    t.handler<&Listener::NTF_HIGH_SCORE_SHARE_COMPLETE>("NTF_HIGH_SCORE_SHARE_COMPLETE")
        .handler<&Listener::NTF_HIGH_SCORE_SHARE_FAILED>("NTF_HIGH_SCORE_SHARE_FAILED");
  }
};

using Calls = std::vector<std::string>;
using S = clMenuManager::STATE;

std::string page(const std::string& name) {
  return R"({ "name": ")" + name + R"(", "components": [ { "type": "ProbePage", "fields": { "pMenuName": ")" + name +
         R"(" } } ] })";
}

class MenuManagerTest : public MenuTest {
 protected:
  // Pages 0..2 are probe pages; 3 is a template without a page object; 4 does not exist.
  void SetUp() override {
    MenuTest::SetUp();
    vr::TypeRegistry::global().add<ProbePage>();
    ProbePage::calls.clear();
    auto& store = vr::TemplateStore::global();
    for (const char* n : {"Main", "Other", "Third"}) store.putText(std::string("Menus/SubMenus/") + n, page(n));
    store.putText("Menus/SubMenus/Bare", R"({ "name": "Bare" })");
    node = world().createNode("MenuManager");
    popupNode = world().createNode("PopupManager", node);
    popups = popupNode->addComponent<clPopupManager>();
    menus = attach<clMenuManager>(node, [&](clMenuManager& m) {
      m.pSubMenus = {"Main", "Other", "Third", "Bare", "Missing"};
      m.pPopupManager = popups;
    });
  }
  // Initialises and runs until the first page has settled.
  void startOnMain() {
    menus->Initialize();
    frames(3);
    ASSERT_EQ(menus->mActiveSubMenuIndex(), 0);
    ProbePage::calls.clear();
  }
  // The page nodes under the manager, by name.
  std::vector<std::string> pagesUnderManager() const {
    std::vector<std::string> out;
    for (vr::SceneNode* c : node->children())
      if (c != popupNode && !c->isDestroying()) out.push_back(c->name());
    return out;
  }

  vr::SceneNode* node = nullptr;
  vr::SceneNode* popupNode = nullptr;
  clPopupManager* popups = nullptr;
  clMenuManager* menus = nullptr;
};

TEST_F(MenuManagerTest, InitializeReportsTheConfigurationAndShowsTheFirstPageInThreeFrames) {
  menus->pPopupManager = {};
  menus->pSubMenus[2] = "";
  menus->Initialize();
  EXPECT_EQ(log->count("ERROR: PopupManager not assigned!"), 1);
  EXPECT_EQ(log->count("ERROR: Sub menu not assigned. Check the submenus array on the MenuManager prefab."), 1);
  frames(1);  // INITIALIZE
  EXPECT_EQ(menus->mState(), S::IDLE);
  frames(1);  // created and springing in
  EXPECT_EQ(menus->mState(), S::TRANSITION_IN);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), -1);
  EXPECT_EQ(ProbePage::calls, (Calls{"Main:in", "Main:reg"}));
  frames(1);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 0);
  EXPECT_TRUE(menus->IsMenuIdle());
  ASSERT_NE(menus->mSubMenuNode(), nullptr);
  EXPECT_EQ(menus->mSubMenuNode()->parent(), node);
  // A second call does not restart the machine.
  menus->Initialize();
  frames(1);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 0);
}

TEST_F(MenuManagerTest, ASwitchSpringsOutSwapsSettlesAndDropsTheOldPageHalfASecondLater) {
  startOnMain();
  menus->RequestMenuIndex(1);
  frames(1);
  EXPECT_EQ(ProbePage::calls, (Calls{"Main:out", "Main:unreg"}));
  EXPECT_EQ(menus->mState(), S::TRANSITION_OUT);
  frames(1);
  EXPECT_EQ(ProbePage::calls, (Calls{"Main:out", "Main:unreg", "Other:in", "Other:reg"}));
  EXPECT_EQ(pagesUnderManager(), (std::vector<std::string>{"Main", "Other"}));  // both on screen
  EXPECT_FALSE(menus->IsMenuIdle());
  frames(1);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 1);
  EXPECT_EQ(menus->mPreviousSubMenuIndex(), 0);
  EXPECT_TRUE(menus->IsMenuIdle());
  frames(27);  // 0.467 s after the swap: the old page is still sliding out
  EXPECT_EQ(pagesUnderManager(), (std::vector<std::string>{"Main", "Other"}));
  frames(3);
  EXPECT_EQ(pagesUnderManager(), (std::vector<std::string>{"Other"}));
}

TEST_F(MenuManagerTest, TheOldPageGoesAlsoWhileTheRaceIsPaused) {
  startOnMain();
  vr::Time::setTimeScale(0);
  menus->RequestMenuIndex(1);
  frames(2 + 32);
  EXPECT_EQ(pagesUnderManager(), (std::vector<std::string>{"Other"}));
}

TEST_F(MenuManagerTest, RequestsThatDoNothingOrOnlyTheLastOne) {
  startOnMain();
  menus->RequestMenuIndex(0);  // the page on screen
  frames(3);
  EXPECT_TRUE(ProbePage::calls.empty());
  menus->RequestMenuIndex(1);
  menus->RequestMenuIndex(2);  // the same frame: only this one is served
  frames(3);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 2);
  EXPECT_EQ(ProbePage::calls, (Calls{"Main:out", "Main:unreg", "Third:in", "Third:reg"}));
  // An index with no page is refused and changes nothing.
  for (int bad : {-1, 5, 99}) menus->RequestMenuIndex(bad);
  EXPECT_EQ(log->count("request refused"), 3);
  frames(3);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 2);
}

TEST_F(MenuManagerTest, AClearGoesOfflineAndGoPreviousBringsTheClearedPageBack) {
  startOnMain();
  menus->RequestClearMenu();
  frames(1);
  EXPECT_EQ(ProbePage::calls, (Calls{"Main:out", "Main:unreg"}));
  frames(1);
  EXPECT_EQ(menus->mState(), S::OFFLINE);
  EXPECT_TRUE(menus->IsMenuIdle());  // although the page still slides out for 0.5 s
  EXPECT_EQ(menus->mActiveSubMenuIndex(), -1);
  EXPECT_EQ(pagesUnderManager(), (std::vector<std::string>{"Main"}));
  // Nothing happens offline; a clear with no page is dropped silently.
  menus->RequestClearMenu();
  frames(40);
  EXPECT_EQ(pagesUnderManager(), std::vector<std::string>{});
  clNotificationCenter::PostNotification(nullptr, "NTF_GO_PREVIOUS");
  frames(3);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 0);
  EXPECT_EQ(ProbePage::calls, (Calls{"Main:out", "Main:unreg", "Main:in", "Main:reg"}));
  clNotificationCenter::PostNotification(nullptr, "NTF_GO_MAIN_MENU");
  frames(3);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 0);
}

TEST_F(MenuManagerTest, APageThatDoesNotLoadIsLoggedOnceAndDropped) {
  menus->initializationMenuIndex = 4;
  menus->Initialize();
  frames(30);
  EXPECT_EQ(log->count("Unable to instantiate requested sub menu with index: 4"), 1);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), -1);
  EXPECT_EQ(menus->mState(), S::IDLE);
  menus->RequestMenuIndex(0);  // the next request is served
  frames(2);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 0);
}

TEST_F(MenuManagerTest, ALateRequestDoesNotRenameTheLoadedPageAndIsServedAfter) {
  startOnMain();
  menus->RequestMenuIndex(1);
  frames(2);  // swapped: Other is created
  menus->RequestMenuIndex(2);
  frames(1);  // settle
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 1);
  EXPECT_EQ(menus->mSubMenu()->pMenuName, "Other");
  frames(3);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 2);
  EXPECT_EQ(menus->mSubMenu()->pMenuName, "Third");
}

// A page that fails in the middle of a switch: the old page is already going.
struct SwapFailure {
  const char* what;
  std::vector<std::string> pages;  // pSubMenus
  int from, to;
  int shown;             // page on screen afterwards
  const char* shownName;  // its page object's name, or "" for none
};

TEST_F(MenuManagerTest, ASwapThatFailsFallsBackOnceAndNeverLeavesTheScreenStuck) {
  const SwapFailure cases[] = {
      {"another page fails: the main menu", {"Main", "Other", "Missing"}, 1, 2, 0, "Main"},
      {"the main menu fails: the page that was going", {"Missing", "Other", "Third"}, 2, 0, 2, "Third"},
      {"the fallback fails too: no page, next request served", {"Main", "Other", "Missing"}, 1, 2, -1, ""},
  };
  for (const SwapFailure& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    menus->pSubMenus = c.pages;
    menus->initializationMenuIndex = c.from;
    menus->Initialize();
    frames(3);
    ASSERT_EQ(menus->mActiveSubMenuIndex(), c.from);
    if (c.shown == -1) vr::TemplateStore::global().putText("Menus/SubMenus/Main", "[]");  // now broken
    menus->RequestMenuIndex(c.to);
    frames(3);
    EXPECT_EQ(log->count("Unable to transition in requested sub menu with index: " + std::to_string(c.to)), 1);
    EXPECT_EQ(menus->mActiveSubMenuIndex(), c.shown);
    EXPECT_EQ(menus->mSubMenu() ? menus->mSubMenu()->pMenuName : "", c.shownName);
    EXPECT_TRUE(menus->IsMenuIdle());
    frames(5);
    EXPECT_EQ(menus->mActiveSubMenuIndex(), c.shown);  // the failed request is not retried
    if (c.shown == -1) {
      menus->RequestMenuIndex(1);
      frames(2);
      EXPECT_EQ(menus->mActiveSubMenuIndex(), 1);
    }
  }
}

TEST_F(MenuManagerTest, ATemplateWithoutAPageObjectStaysWithoutBehaviourAndStillGoes) {
  startOnMain();
  menus->RequestMenuIndex(3);
  frames(3);
  EXPECT_EQ(log->count("ERROR: unable to retrieve submenu component class: Bare"), 1);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 3);
  EXPECT_EQ(menus->mSubMenu(), nullptr);
  menus->RequestMenuIndex(0);
  frames(3);
  EXPECT_EQ(log->count("ERROR: failed to transition out the current subMenu because it's null!"), 1);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), 0);
  frames(32);
  EXPECT_EQ(pagesUnderManager(), (std::vector<std::string>{"Main"}));
  menus->RequestMenuIndex(3);
  frames(3);
  menus->RequestClearMenu();
  frames(2);
  EXPECT_EQ(log->count("Request to clear menu has failed beacuse there is no submenu object instantiated!"), 1);
  EXPECT_EQ(menus->mState(), S::OFFLINE);
}

TEST_F(MenuManagerTest, AShadowLiesTenUnitsBehindThePageAndFadesAwayWhenRemoved) {
  vr::TemplateStore::global().putText("Test/Shadow", R"({ "name": "Shadow", "position": [0, 0, 0.5],
    "components": [ { "type": "clFadeShadow" } ] })");
  menus->SubMenuShadowPrefab = vr::NodeTemplate("Test/Shadow");
  startOnMain();
  clSubMenu* p = menus->mSubMenu();
  p->AttachShadow();
  ASSERT_TRUE(p->pShadowInstance);
  vr::SceneNode& shadow = p->pShadowInstance->node();
  EXPECT_EQ(shadow.parent(), node);
  EXPECT_FLOAT_EQ(shadow.position().z, 10.5f);
  vr::NodeRef ref = &shadow;
  frames(2);
  p->RemoveShadow();
  EXPECT_FALSE(p->pShadowInstance);
  frames(12);
  EXPECT_FALSE(ref);  // no fader: the fade-out is over at once, then 0.1 s
}

TEST_F(MenuManagerTest, TheShareServiceResultsArePostedAsMessages) {
  auto* l = world().createNode("Listener")->addComponent<Listener>();
  vr::TypeRegistry::global().add<Listener>();
  clNotificationCenter::AddObserver(l, "NTF_HIGH_SCORE_SHARE_COMPLETE");
  clNotificationCenter::AddObserver(l, "NTF_HIGH_SCORE_SHARE_FAILED");
  const std::string msg = "ignored";
  world().callHandlers(*node, "IOS_MSG_SHARE_COMPLETED", vr::HandlerArg::of(msg));
  world().callHandlers(*node, "IOS_MSG_SHARE_FAILED", vr::HandlerArg::of(msg));
  EXPECT_EQ(l->got, (std::vector<std::string>{"NTF_HIGH_SCORE_SHARE_COMPLETE", "NTF_HIGH_SCORE_SHARE_FAILED"}));
}

// The menu camera widens its view on tall screens only.
TEST_F(MenuTest, TheMenuCameraWidensItsViewOnTallScreensOnly) {
  struct Case {
    float raceAspect;
    bool tall;
  };
  for (Case c : {Case{0.48f, true}, Case{0.46f, true}, Case{0.5f, true}, Case{0.56f, false}, Case{0.75f, false}}) {
    SCOPED_TRACE(c.raceAspect);
    TearDown();
    SetUp();
    static float aspect;
    aspect = c.raceAspect;
    clMenuCamera::raceAspectSource = [] { return aspect; };
    vr::SceneNode* n = world().createNode("MenuCamera");
    auto* cam = n->addComponent<vr::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.12f;
    auto* mc = n->addComponent<clMenuCamera>();
    EXPECT_EQ(clGameRefs::pMenuCamera.object(), n);
    frames(1);
    EXPECT_EQ(clMenuCamera::isIphoneX, c.tall);
    EXPECT_EQ(log->contains("iPhone X detected"), c.tall);
    EXPECT_FLOAT_EQ(cam->orthographicSize, c.tall ? 5.6f : 5.12f);
    EXPECT_FLOAT_EQ(mc->pViewSize.pHeight, 10.24f);  // as before the change
    EXPECT_FLOAT_EQ(mc->pViewSize.pWidth, 10.24f * 0.75f);
  }
}

// The cover under the banner reads the menu camera's tall-screen answer through the menus'
// registration: it moves down once on a tall screen, and stays put on another.
TEST_F(MenuTest, TheAdsCoverMovesDownOnceOnATallScreenOnly) {
  for (bool tall : {true, false}) {
    SCOPED_TRACE(tall);
    TearDown();
    SetUp();
    static float aspect;
    aspect = tall ? 0.46f : 0.75f;
    clMenuCamera::raceAspectSource = [] { return aspect; };
    vr::SceneNode* cam = world().createNode("MenuCamera");
    cam->addComponent<vr::Camera>()->orthographic = true;
    cam->addComponent<clMenuCamera>();
    vr::SceneNode* cover = world().createNode("Cover");
    vr::SceneNode* banner = world().createNode("Banner", cover);
    banner->setLocalPosition({0, 2, 0});
    auto* ads = attach<clAdsCover>(cover, [&](clAdsCover& a) { a.adsCover = banner; });
    frames(90);  // past the cover's first second
    EXPECT_EQ(clMenuCamera::isIphoneX, tall);
    EXPECT_FLOAT_EQ(banner->localPosition().y, tall ? 1.25f : 2.f);
    EXPECT_FALSE(ads->enabled());
  }
}

}  // namespace
