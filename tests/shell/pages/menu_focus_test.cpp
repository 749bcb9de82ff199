// The keyboard's and pads' focus on the real pages and popups: it starts on play, Return
// presses the focused button the way a click does, the arrows move it and the first key only
// shows it, the mouse hides it again; Escape and a pad's B leave the options page and answer a
// popup's "no".
#include "menus/popup_manager.h"
#include "menus/popups.h"
#include "core/name_table.h"
#include "menus/sub_main.h"
#include "menus/sub_options.h"
#include "platform/camera/camera.h"
#include "ui/menu_focus.h"
#include "sub_main_fixture.h"

namespace {

// Records the popup answers posted under NTF_TEST_RESULT.
class AnswerProbe : public vr::Behaviour {
  VR_TYPE(AnswerProbe, vr::Behaviour)

 public:
  std::vector<int32_t> results;
  // A notification without data, or without a "result" entry, is recorded as -99, so a malformed
  // answer still shows up in the list and fails the comparison instead of passing for silence.
  void NTF_TEST_RESULT(const clNotification& n) { results.push_back(n.pData ? n.pData->getInt("result").value_or(-99) : -99); }
  static void declare(vr::TypeBuilder<AnswerProbe>& t) { t.handler<&AnswerProbe::NTF_TEST_RESULT>("NTF_TEST_RESULT"); }
};

// Input is pushed into vr::Input and takes effect only as frames run, so each helper steps the
// world itself and a test has to count those frames.
class MenuFocusTest : public MainMenuTest {
 protected:
  using P = clGameManager::enPrgCtrl;
  // Press and release go into separate frames, so one frame runs with the key down before it comes
  // up. Each call therefore costs two frames.
  void key(vr::Key k) {
    vr::Input::get().pushKey(k, true);
    frames(1);
    vr::Input::get().pushKey(k, false);
    frames(1);
  }
  void pad(vr::PadButton b) {
    vr::Input::get().pushPadButton(b, true);
    frames(1);
    vr::Input::get().pushPadButton(b, false);
    frames(1);
  }
  // The main menu with its play button awake.
  void menuReady(const Data& d) {
    bootToMenu(d);
    for (int i = 0; i < 120 && !page->playButtonEnabled(); ++i) frames(1);
    ASSERT_TRUE(page->playButtonEnabled());
    frames(1);
  }
  // A null button gives {-1, -1}. Up is the larger y here, which the arrow and stick checks rely
  // on.
  static vr::Vec2 at(const clMenuTouchComponent* b) {
    vr::Vec2 p{-1, -1};
    if (b) b->mScreenPoint(p);
    return p;
  }
  // The focus frame, when it is on screen round `b`.
  static bool frameRound(const clMenuTouchComponent* b) {
    // No button counts as no frame. A FocusFrame child that exists but is switched off, itself or
    // through a parent, does not count either.
    if (!b) return false;
    for (vr::SceneNode* c : b->node().children())
      if (c->name() == "FocusFrame" && c->activeInHierarchy()) return true;
    return false;
  }
};

TEST_F(MenuFocusTest, PlayHoldsTheFocusFirstAndReturnStartsTheRaceUnseenByAMousePlayer) {
  menuReady(player(0, 3));
  EXPECT_EQ(clMenuFocus::mFocused(), page->tcBtnPlayGame.get());
  EXPECT_FALSE(clMenuFocus::mShown()) << "no key used yet";
  EXPECT_FALSE(frameRound(page->tcBtnPlayGame.get()));
  key(vr::Key::Return);
  // The count matters: P::Start soon gives way to P::Play, so running many more frames here would
  // miss it.
  frames(1);
  EXPECT_EQ(game->mPrgCtrl(), P::Start) << "the race starts, as after a click";
}

TEST_F(MenuFocusTest, TheFirstArrowShowsTheFocusTheNextMoveItAndTheMouseHidesIt) {
  menuReady(player(5000, 4));
  clMenuTouchComponent* play = page->tcBtnPlayGame.get();
  key(vr::Key::Down);
  EXPECT_TRUE(clMenuFocus::mShown());
  EXPECT_EQ(clMenuFocus::mFocused(), play) << "the first key only shows where the focus is";
  EXPECT_TRUE(frameRound(play));
  key(vr::Key::Up);
  clMenuTouchComponent* above = clMenuFocus::mFocused();
  ASSERT_NE(above, play);
  EXPECT_GT(at(above).y, at(play).y);
  EXPECT_TRUE(frameRound(above));
  EXPECT_FALSE(frameRound(play));
  // The stick and the d-pad walk it too.
  vr::Input::get().pushPadAxis(vr::PadAxis::LeftY, -1.f);
  frames(1);
  // Centring the stick ends the push, so the frames after it do not run with the stick still held
  // down.
  vr::Input::get().pushPadAxis(vr::PadAxis::LeftY, 0.f);
  frames(1);
  EXPECT_LT(at(clMenuFocus::mFocused()).y, at(above).y) << "moved down again";

  vr::Input::get().pushMouseMove({5, 5});
  vr::Input::get().pushMouseButton(0, true);
  frames(1);
  vr::Input::get().pushMouseButton(0, false);
  frames(1);
  EXPECT_FALSE(clMenuFocus::mShown());
  // This holds whether the hidden focus still names a button or is null, since frameRound is false
  // for null.
  EXPECT_FALSE(frameRound(clMenuFocus::mFocused()));
  EXPECT_EQ(game->mPrgCtrl(), P::MainMenu) << "moving the focus clicks nothing";
}

TEST_F(MenuFocusTest, EscapeLeavesTheOptionsAndAPadsBAnswersAPopupNo) {
  menuReady(player(0, 3));
  ASSERT_FALSE(page->tcSettingsButtons.empty());
  tap(page->tcSettingsButtons[0].get());
  frames(30);
  ASSERT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_OPTIONS);
  key(vr::Key::Escape);
  frames(30);
  EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_MAIN_MENU);

  // The type has to be registered before the probe is added. One probe serves both passes below,
  // hence the clearing of its results.
  vr::TypeRegistry::global().add<AnswerProbe>();
  AnswerProbe* probe = world().createNode("Probe")->addComponent<AnswerProbe>();
  clNotificationCenter::AddObserver(probe, "NTF_TEST_RESULT");
  clPopupManager* popups = menus->pPopupManager.get();
  for (auto [how, expected] : {std::pair{"pad B", clPopupManager::RESULT_BTN_B},
                               std::pair{"Return on the first answer", clPopupManager::RESULT_BTN_A}}) {
    SCOPED_TRACE(how);
    probe->results.clear();
    const int id = popups->RequestPopupYesNo(clPopupManager::POPUP_ID_YES_NO_A, "Quit?", "Sure?", "YES", "NO",
                                             "NTF_TEST_RESULT", true);
    auto* box = dynamic_cast<clPopupYesNo*>(popups->GetPopupInstanceByID(id));
    ASSERT_NE(box, nullptr);
    frames(60);
    clMenuTouchComponent* f = clMenuFocus::mFocused();
    EXPECT_TRUE(f == box->buttonA.get() || f == box->buttonB.get()) << "the box covers the page's buttons";
    if (expected == clPopupManager::RESULT_BTN_B) {
      pad(vr::PadButton::B);
    } else {
      // Return presses whichever button has the focus, so RESULT_BTN_A shows that it is on the
      // first answer after Left.
      key(vr::Key::Left);
      key(vr::Key::Return);
    }
    frames(1);
    // Comparing the whole list also catches a missing answer or one posted twice, for instance by
    // both the press and the release.
    EXPECT_EQ(probe->results, std::vector<int32_t>{expected});
    EXPECT_EQ(popups->GetPopupInstanceByID(id), nullptr);
  }
}

}  // namespace
