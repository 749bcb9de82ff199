// Popups on the start scene's own menu manager, popup manager and templates: ids and depths as
// boxes open and close, answers by a finger on the real buttons, closing without an answer,
// and the requests and answers that must be refused.
#include <string>
#include <vector>

#include "menu_fixture.h"
#include "menus/popup_manager.h"
#include "menus/popups.h"
#include "menus/sub_menu.h"
#include "progress/idle_manager.h"
#include "progress/register_types.h"
#include "ui/fade_shadow.h"
#include "ui/menu_position_component.h"
#include "platform/camera/camera.h"
#include "core/name_table.h"

namespace {

using P = clPopupManager;

// Records each result and whether the box was still open when it arrived.
class ResultProbe : public vr::Behaviour {
  VR_TYPE(ResultProbe, vr::Behaviour)
 public:
  struct Got {
    int32_t result;
    bool stillOpen;
  };
  std::vector<Got> got;
  // Id of the box looked up when a result arrives. A test has to set it before the answer, since
  // stillOpen says nothing useful while it is -1.
  int32_t watching = -1;
  // The lookup runs inside the handler, so stillOpen shows whether the result was posted before or
  // after the box left the popup manager. A notification without data, or without a "result"
  // entry, is recorded as -99 instead of being dropped, so it still counts in got.
  void NTF_TEST_RESULT(const clNotification& n) {
    got.push_back({n.pData ? n.pData->getInt("result").value_or(-99) : -99,
                   clMenuManager::GetInstance()->pPopupManager->GetPopupInstanceByID(watching) != nullptr});
  }
  // Ties the notification name to the method, so that the observer added in SetUp is reached by
  // the plain string that tests pass as result name.
  static void declare(vr::TypeBuilder<ResultProbe>& t) {
    t.handler<&ResultProbe::NTF_TEST_RESULT>("NTF_TEST_RESULT");
  }
};

// Runs each test on the real MenuManager node of the start scene. Requests go straight to its
// popup manager, answers come in either as posted button notifications or as touches, and the
// results end up in the probe.
class PopupTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    registerProgressTypes();  // the shop's catalogue, the missions' table
    vr::TypeRegistry::global().add<ResultProbe>();
    loadStartSceneNodes({"MenuCamera", "MenuManager"});
    // The instance comes from the scene nodes loaded just above, so the load has to come first.
    // The asserts stop the test here, before a null manager is used.
    menus = clMenuManager::GetInstance();
    ASSERT_NE(menus, nullptr);
    popups = menus->pPopupManager.get();
    ASSERT_NE(popups, nullptr);
    menus->Initialize();
    frames(3);  // the popup manager is initialised and the main page is on screen
    probe = world().createNode("Probe")->addComponent<ResultProbe>();
    clNotificationCenter::AddObserver(probe, "NTF_TEST_RESULT");
  }
  // Opens an OK box and returns its id. The default result name is the one the probe observes; an
  // empty name makes a box that answers nothing.
  int ok(const std::string& result = "NTF_TEST_RESULT", bool shadow = true) {
    return popups->RequestPopupOK(P::POPUP_ID_OK_A, "caption", "message", "OK", result, shadow);
  }
  // The id must belong to an open box, as the looked-up pointer is used unchecked.
  float depth(int id) const { return popups->GetPopupInstanceByID(id)->zOrder; }
  // Posts what a pressed button would send, without any touch or frame in between. The box is
  // named by its id as text under "dataStr".
  void answer(const char* button, const NameTable& data) {
    clNotificationCenter::PostNotification(nullptr, button, data);
  }
  // A tap by a finger on that button's centre.
  void tap(const clMenuTouchComponent& button) {
    // Touches are given in screen coordinates, so the button's present world position is projected
    // through the menu camera. A box still moving would be tapped where it is at this moment.
    const vr::Vec3 s = menus->pMenuCameraObject->worldToScreen(button.node().position());
    vr::Input::get().pushTouch(1, vr::TouchPhase::Began, {s.x, s.y});
    // Press and release each get a frame of their own, so the button sees them as two separate
    // steps.
    frames(1);
    vr::Input::get().pushTouch(1, vr::TouchPhase::Ended, {s.x, s.y});
    frames(1);
  }

  clMenuManager* menus = nullptr;
  clPopupManager* popups = nullptr;
  ResultProbe* probe = nullptr;
};

// A new box goes one unit in front of the nearest open one, whatever the number of open boxes.
// With a at -6 and b at -7, closing a leaves b where it is, and c gets -8 although only one other
// box is open. Once none is left, the next starts at -6 again.
TEST_F(PopupTest, BoxesStackOneUnitNearerEachWithItsShadowOneUnitBehind) {
  const int a = ok(), b = ok();
  EXPECT_EQ(b, a + 1);
  EXPECT_FLOAT_EQ(depth(a), -6);
  EXPECT_FLOAT_EQ(depth(b), -7);
  frames(1);
  for (int id : {a, b}) {
    clPopup* p = popups->GetPopupInstanceByID(id);
    ASSERT_TRUE(p->shadowInstance);
    EXPECT_FLOAT_EQ(p->shadowInstance->node().position().z, p->zOrder + 1);
    // The shadow hangs under the menu manager's node, not under its box, which is why its depth is
    // checked in world space.
    EXPECT_EQ(p->shadowInstance->node().parent(), &menus->node());
    EXPECT_FLOAT_EQ(p->pivot->node().position().z, p->zOrder);
  }
  answer(P::NTF_BTN_A, {{"dataStr", std::to_string(a)}});
  EXPECT_FLOAT_EQ(depth(b), -7);
  const int c = ok();
  EXPECT_FLOAT_EQ(depth(c), -8);
  EXPECT_TRUE(popups->RequestDismissPopUp(b));
  EXPECT_TRUE(popups->RequestDismissPopUp(c));
  EXPECT_EQ(popups->mOpenCount(), 0u);
  EXPECT_FLOAT_EQ(depth(ok()), -6);  // all closed: back at the start
  // The single result is the answer given to a; closing b and c through RequestDismissPopUp added
  // none.
  EXPECT_EQ(probe->got.size(), 1u);  // dismissals answer nothing
}

TEST_F(PopupTest, AFingerOnAButtonPostsItsResultWhileTheBoxIsOpenThenClosesIt) {
  struct Case {
    const char* button;
    int32_t result;
  };
  for (Case c : {Case{"A", P::RESULT_BTN_A}, Case{"B", P::RESULT_BTN_B}, Case{"C", P::RESULT_BTN_C}}) {
    SCOPED_TRACE(c.button);
    const int id = popups->RequestPopupYesNoCancel(P::POPUP_ID_YES_NO_CANCEL_A, "Sure?", "Really?", "yes", "no",
                                                   "maybe", "NTF_TEST_RESULT");
    auto* box = static_cast<clPopupYesNoCancel*>(popups->GetPopupInstanceByID(id));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->buttonCText->text(), "maybe");
    // The button carries its box's id as text, the same form in which an answer names its box.
    EXPECT_EQ(box->buttonA->touchNotificationHash, std::to_string(id));
    // Both references are taken while the box is open, because the lookup by id returns null
    // afterwards. They turn false once their object is destroyed.
    vr::NodeRef boxNode = &box->node();
    vr::Ref<clFadeShadow> shadow = box->shadowInstance;
    frames(60);  // the box has sprung into place
    const clMenuTouchComponent* button =
        std::string(c.button) == "A" ? box->buttonA.get() : std::string(c.button) == "B" ? box->buttonB.get()
                                                                                         : box->buttonC.get();
    probe->watching = id;
    probe->got.clear();
    tap(*button);
    ASSERT_EQ(probe->got.size(), 1u);
    EXPECT_EQ(probe->got[0].result, c.result);
    EXPECT_TRUE(probe->got[0].stillOpen);
    // Closing happens in stages: the id is unknown right after the tap, the node is gone a frame
    // later, and the shadow lives on until its fade ends.
    EXPECT_EQ(popups->GetPopupInstanceByID(id), nullptr);
    frames(1);
    EXPECT_FALSE(boxNode);
    frames(40);
    EXPECT_FALSE(shadow);  // faded out and gone
  }
}

TEST_F(PopupTest, TheOpenBoxKeepsTheButtonsBelowItFromReacting) {
  const int first = ok();
  frames(60);
  const clPopupOk* below = static_cast<clPopupOk*>(popups->GetPopupInstanceByID(first));
  // A waiting box over it: no buttons of its own, the one below sits where it was.
  popups->RequestPopupNoButtons(P::POPUP_ID_NO_BUTTONS, "wait", "", "NTF_TEST_RESULT", false, 0);
  frames(60);
  // The finger lands exactly on the lower box's button, so only the box above can be the reason
  // that no result comes.
  tap(*below->buttonA);
  EXPECT_TRUE(probe->got.empty());
  EXPECT_NE(popups->GetPopupInstanceByID(first), nullptr);
}

TEST_F(PopupTest, ClosingWithoutAnAnswer) {
  // An OK box without a result name closes on its button and posts nothing.
  const int silent = ok("");
  answer(P::NTF_BTN_A, {{"dataStr", std::to_string(silent)}});
  EXPECT_EQ(popups->GetPopupInstanceByID(silent), nullptr);
  // A waiting box with automatic dismissal after 2 s closes itself, without a result.
  const int waiting = popups->RequestPopupNoButtons(P::POPUP_ID_NO_BUTTONS, "wait", "...", "NTF_TEST_RESULT", true, 2);
  // A frame is 1/60 s: 119 frames make 1.98 s, just short of the 2 s limit, and two more make 121
  // frames or 2.02 s, just past it.
  frames(119);  // 1.98 s
  EXPECT_NE(popups->GetPopupInstanceByID(waiting), nullptr);
  frames(2);
  EXPECT_EQ(popups->GetPopupInstanceByID(waiting), nullptr);
  // Covers both boxes: the silent one had no name to post, while the waiting one had a name but
  // ran out of time.
  EXPECT_TRUE(probe->got.empty());
  // Dismissing twice: the second call is refused.
  const int twice = ok();
  EXPECT_TRUE(popups->RequestDismissPopUp(twice));
  EXPECT_FALSE(popups->RequestDismissPopUp(twice));
  EXPECT_EQ(log->count("WARNING: Attempt to dismiss inexistent popup with id: " + std::to_string(twice)), 1);
}

TEST_F(PopupTest, RequestsThatCannotBeMadeUseUpAnIdAndReturnMinusOne) {
  // A template that does parse and gives a node, but carries no popup component, so the request
  // fails later than it does for an unknown kind.
  vr::TemplateStore::global().putText("Menus/Popups/NoClass", R"({ "name": "NoClass" })");
  popups->pPopupDefinitions.push_back("NoClass");
  popups->pPopupDefinitions.push_back("");
  // Index of "NoClass", the first of the two entries just added; noClass + 1 is the entry with the
  // empty name.
  const int noClass = int(popups->pPopupDefinitions.size()) - 2;
  const int before = ok();
  for (int kind : {-1, 99, noClass, noClass + 1}) EXPECT_EQ(popups->RequestPopupOK(kind, "", "", "", "", false), -1);
  // The three are -1, 99 and the empty name. "NoClass" gets past instantiation and logs its own
  // error instead.
  EXPECT_EQ(log->count("ERROR: Unable to instantiate requested popup of type index: "), 3);
  EXPECT_EQ(log->count("ERROR: Unable to get popup component out of prefab instance: NoClass"), 1);
  // The four refused requests used up before + 1 to before + 4, so the next good one gets before +
  // 5.
  EXPECT_EQ(ok(), before + 5);
  frames(1);
  for (vr::SceneNode* c : popups->node().children()) EXPECT_NE(c->name(), "NoClass");  // not left on screen
}

TEST_F(PopupTest, AnswersWithoutAReadableIdFindNoBoxAndAreLogged) {
  const int id = ok();
  struct Case {
    const char* what;
    const char* button;
    NameTable data;
    const char* line;
  };
  // Each case uses a different button, so each expected log line can occur only once. Missing and
  // unreadable ids are both reported as -1, while 777 is read correctly and simply matches no box.
  const Case cases[] = {
      {"no data", P::NTF_BTN_B, {}, "WARNING: Notification for btn B press on popup that was not found. id = -1"},
      {"not a number", P::NTF_BTN_C, {{"dataStr", "abc"}},
       "WARNING: Notification for btn C press on popup that was not found. id = -1"},
      {"no such box", P::NTF_BTN_CANCEL, {{"dataStr", "777"}},
       "WARNING: Notification for btn SELF CANCEL press on popup that was not found. id = 777"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    answer(c.button, c.data);
    EXPECT_EQ(log->count(c.line), 1);
  }
  EXPECT_NE(popups->GetPopupInstanceByID(id), nullptr);
  // A second press in the same frame finds the box gone.
  answer(P::NTF_BTN_D, {{"dataStr", std::to_string(id)}});
  // No frame runs between the two presses, so the first must take the box out of the lookup at
  // once; otherwise a second result would be posted.
  answer(P::NTF_BTN_D, {{"dataStr", std::to_string(id)}});
  EXPECT_EQ(probe->got.size(), 1u);
  EXPECT_EQ(probe->got[0].result, P::RESULT_BTN_D);
  EXPECT_EQ(log->count("btn D press on popup that was not found. id = " + std::to_string(id)), 1);
}

// The installed content: every page and every popup kind of the start scene loads complete.
TEST_F(PopupTest, EveryPageAndEveryPopupKindOfTheStartSceneLoadsComplete) {
  for (int i = 0; i < int(menus->pSubMenus.size()); ++i) {
    SCOPED_TRACE(menus->pSubMenus[size_t(i)]);
    menus->RequestMenuIndex(i);
    frames(3);
    EXPECT_EQ(menus->mActiveSubMenuIndex(), i);
    EXPECT_NE(menus->mSubMenu(), nullptr);
  }
  // These counts are those of the installed start scene and have to change along with its lists of
  // pages and popup kinds.
  EXPECT_EQ(menus->pSubMenus.size(), 7u);
  EXPECT_EQ(popups->pPopupDefinitions.size(), 18u);
  for (int kind = 0; kind < int(popups->pPopupDefinitions.size()); ++kind) {
    SCOPED_TRACE(popups->pPopupDefinitions[size_t(kind)]);
    // Every kind is opened through the yes/no request, whatever buttons it has, and none is
    // closed, so all of them end up stacked. A failed request would return -1.
    EXPECT_GE(popups->RequestPopupYesNo(kind, "c", "m", "a", "b", "", true), 1);
  }
  frames(2);
  // Checked after two more frames, so errors logged once the boxes are running count as well as
  // those from loading.
  EXPECT_FALSE(log->contains("ERROR"));
  EXPECT_FALSE(log->contains("Unable"));
}

TEST_F(PopupTest, TheDebugBoxShowsTheLanguageAndTheOfflineBoxItsFixedTexts) {
  clGameData::pLocalization.pLanguageIdx = 4;
  // The amount is static and read by the box itself, so it is set before the request and put back
  // to 0 at the end to keep it out of other tests.
  clPopupOfflineEarnings::offlineEarningsBaseAmount = 1234567;
  auto* debug = static_cast<clPopupDebugFeatures*>(
      popups->GetPopupInstanceByID(popups->RequestPopupOK(P::POPUP_ID_DEBUG_FEATURES, "", "DEBUG", "CLOSE", "", true)));
  auto* offline = static_cast<clPopupOfflineEarnings*>(popups->GetPopupInstanceByID(
      popups->RequestPopupYesNo(P::POPUP_ID_OFFLINE_EARNINGS, "", "", "", "", "NTF_TEST_RESULT", true)));
  frames(1);
  EXPECT_EQ(debug->txtLanguage->text(), "fr");
  EXPECT_EQ(offline->txtAmount->text(), "1,234,567");
  // The request passed only empty texts, so this label comes from the box.
  EXPECT_EQ(offline->buttonBText->text(), "Collect");
  clPopupOfflineEarnings::offlineEarningsBaseAmount = 0;
}

TEST_F(PopupTest, TheIdleManagersBoxesOpenAndCloseThroughThePopupManager) {
  clIdleManager* idle = attach<clIdleManager>(world().createNode("IdleManager"));
  idle->FireLockPopup();
  // Copied because the idle manager sets its own field back to -1 when the result arrives, and the
  // old id is still needed to check that the box is gone.
  const int32_t lock = idle->pPopUpInterID;
  ASSERT_GE(lock, 1);
  ASSERT_NE(popups->GetPopupInstanceByID(lock), nullptr);
  EXPECT_EQ(popups->GetPopupInstanceByID(lock)->popupType, P::POPUP_ID_JUST_SPINNER);
  EXPECT_FALSE(popups->GetPopupInstanceByID(lock)->autoDismiss);
  frames(120);
  EXPECT_NE(popups->GetPopupInstanceByID(lock), nullptr) << "the waiting box stays until the result";
  idle->HasVideoRewardResult(true);
  EXPECT_EQ(popups->GetPopupInstanceByID(lock), nullptr);
  EXPECT_EQ(idle->pPopUpInterID, -1);
  // With the stored id at -1 no dismissal may be requested; a second one for the same box would
  // log the "inexistent popup" warning.
  idle->HasVideoRewardResult(false);  // nothing left to close
  EXPECT_FALSE(log->contains("inexistent popup"));

  idle->FireCollectRunMoneyPopup();
  // The id is taken from the popup manager as the last one it gave out, so nothing else may open a
  // box in between.
  clPopup* end = popups->GetPopupInstanceByID(popups->mLastId());
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->popupType, P::POPUP_ID_END_RUN);
  EXPECT_EQ(end->resultNotificationName, "NTF_BTN_COLLECT_RUN");
  EXPECT_FALSE(end->shadowInstance) << "without shadow";
  EXPECT_FALSE(log->contains("no popup manager"));
}

}  // namespace
