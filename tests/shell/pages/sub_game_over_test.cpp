// The game-over page on the start scene's real menu manager, a real game manager and profile
// store, and a stand-in race engine whose car carries the race's result: what the page shows
// for each result, when its buttons wake, that collect pays once whatever the touches do, and
// that both continue buttons go back to the main menu through the reset sequence.
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_over_fixture.h"
#include "menus/sub_game_over.h"
#include "ui/menu_position_component.h"
#include "platform/base/files.h"
#include "platform/camera/camera.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/register_types.h"
#include "shell/game_manager.h"

namespace {

using G = clSubGameOver;

struct RaceResult {
  bool finished;
  bool perfect;
  int32_t position;
};

class GameOverPageTest : public GameOverWorldTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    if (HasFatalFailure()) return;
    startGame("vr_game_over_");
  }
  // The race ends with `r` and the game-over page comes on screen (created, springing in).
  G* showPage(RaceResult r, int64_t money = 0) {
    profile->mSetShopTokens(money);
    clJumper* c = car();
    EXPECT_NE(c, nullptr);
    if (!c) return nullptr;
    c->finishedLevel = r.finished;
    c->perfectRun = r.perfect;
    c->racePosition = r.position;
    menus->RequestMenuIndex(clMenuManager::SUB_IDX_GAME_OVER);
    frames(3);
    EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_GAME_OVER);
    return dynamic_cast<G*>(menus->mSubMenu());
  }
  // Frames until the collect button is on screen; false after 5 s.
  bool waitForCollect(const G& page) {
    for (int i = 0; i < 300 && !collectShown(page); ++i) frames(1);
    return collectShown(page);
  }
  static bool collectShown(const G& page) { return page.collectButton->activeInHierarchy(); }
  static bool continueShown(const G& page) { return page.continueButton->activeInHierarchy(); }
  clMenuTouchComponent& button(const G& page, int i) const { return *page.buttonsToActivateArray[size_t(i)]; }

  vr::Vec2 screenOf(const clMenuTouchComponent& b) const {
    const vr::Vec3 s = menus->pMenuCameraObject->worldToScreen(b.node().position());
    return {s.x, s.y};
  }
  // A finger goes down on `b` this frame and lifts the next.
  void tap(const clMenuTouchComponent& b) {
    const vr::Vec2 s = screenOf(b);
    vr::Input::get().pushTouch(1, vr::TouchPhase::Began, s);
    frames(1);
    vr::Input::get().pushTouch(1, vr::TouchPhase::Ended, s);
    frames(1);
  }
  // Taps the collect button, then waits until the continue buttons are on screen.
  void collectAndWaitForContinue(G& page) {
    ASSERT_TRUE(waitForCollect(page));
    tap(button(page, G::cBUTTON_IDX_COLLECT));
    for (int i = 0; i < 120 && !continueShown(page); ++i) frames(1);
    ASSERT_TRUE(continueShown(page));
  }

};

TEST(GameOverPlaceText, EveryLanguageNamesThePlace) {
  struct Case {
    int32_t position;
    int32_t language;
    const char* text;
  };
  for (Case c : {Case{0, 0, "1st"}, Case{1, 0, "2nd"}, Case{2, 0, "3rd"}, Case{3, 0, "4th"}, Case{10, 0, "11th"},
                 Case{-2, 0, "1st"}, Case{0, 4, "1er"}, Case{1, 4, "2e"}, Case{2, 3, "3º"}, Case{4, 5, "第5名"},
                 Case{0, 9, "1st"}}) {
    SCOPED_TRACE(std::to_string(c.position) + " in column " + std::to_string(c.language));
    EXPECT_EQ(G::mPlaceText(c.position, c.language), c.text);
  }
}

TEST_F(GameOverPageTest, TheResultSetsVerdictPlaceBadgeAndTheRewardThatCollectPays) {
  struct Case {
    RaceResult race;
    const char* verdict;
    const char* place;
    bool badge;
    int64_t reward;
  };
  const Case cases[] = {
      {{true, true, 0}, "VICTORY", "1st", true, 100},
      {{true, false, 1}, "VICTORY", "2nd", false, 50},
      {{false, true, 4}, "TRY AGAIN", "5th", false, 10},  // a clean run that lost is no perfect win
      {{false, false, 2}, "TRY AGAIN", "3rd", false, 10},
  };
  int64_t money = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.verdict) + " " + c.place);
    G* page = showPage(c.race, money);
    ASSERT_NE(page, nullptr);
    frames(1);  // the page's first frame
    EXPECT_EQ(page->txtRaceID->text(), c.verdict);
    EXPECT_EQ(page->txtPos->text(), c.place);
    EXPECT_EQ(page->txtPerfect->enabled(), c.badge);
    EXPECT_EQ(page->perfectBadge->activeSelf(), c.badge);
    EXPECT_EQ(page->txtReward->text(), "+" + std::to_string(c.reward));
    EXPECT_EQ(page->txtScore->text(), "1,000");
    EXPECT_EQ(page->raceIndex, profile->mGetLevel() + 1);
    EXPECT_EQ(page->mode, G::cMODE_WIN_RACE);

    ASSERT_TRUE(waitForCollect(*page));
    tap(button(*page, G::cBUTTON_IDX_COLLECT));
    EXPECT_EQ(profile->mGetShopTokens(), money + c.reward);
    // Saved at once: the store's next run reads the paid money back.
    ASSERT_TRUE(profile->mLoadData());
    EXPECT_EQ(profile->mGetShopTokens(), money + c.reward);
    menus->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
    frames(3 + 40);  // the page has gone
  }
}

TEST_F(GameOverPageTest, TheMoneyLabelChangesOneSecondAfterCollectNotAtOnce) {
  G* page = showPage({true, false, 0}, 1200);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(waitForCollect(*page));
  tap(button(*page, G::cBUTTON_IDX_COLLECT));
  EXPECT_TRUE(page->parCollect->activeInHierarchy());
  EXPECT_EQ(page->txtScore->text(), "1,200");
  frames(57);  // 0.95 s after the touch-up
  EXPECT_EQ(page->txtScore->text(), "1,200");
  frames(4);
  EXPECT_EQ(page->txtScore->text(), "1,250");
}

TEST_F(GameOverPageTest, ButtonsWakeOnlyOnceThePanelsHaveStoppedAndNothingPresses) {
  G* page = showPage({true, true, 0});
  ASSERT_NE(page, nullptr);
  clMenuTouchComponent& collect = button(*page, G::cBUTTON_IDX_COLLECT);
  // A finger is still down from the race.
  vr::Input::get().pushTouch(2, vr::TouchPhase::Began, {20, 20});
  frames(1);
  for (int i = 0; i < 300 && page->currentState != G::STATE_IDLE; ++i) {
    EXPECT_FALSE(collectShown(*page)) << "frame " << i;
    EXPECT_FALSE(collect.isInputEnabled);
    frames(1);
  }
  ASSERT_EQ(page->currentState, G::STATE_IDLE);
  EXPECT_TRUE(page->pMainPivot->IsIdle());
  // Held past the panel's stop: still nothing until the finger lifts.
  frames(60);
  EXPECT_FALSE(collectShown(*page));
  vr::Input::get().pushTouch(2, vr::TouchPhase::Ended, {20, 20});
  frames(2);
  EXPECT_TRUE(collectShown(*page));
  EXPECT_TRUE(collect.isInputEnabled);
  EXPECT_FALSE(continueShown(*page));  // continue waits for the reward to be collected
  EXPECT_EQ(profile->mGetShopTokens(), 0);
}

TEST_F(GameOverPageTest, ATapWhileThePanelSpringsInPaysNothing) {
  G* page = showPage({true, true, 0});
  ASSERT_NE(page, nullptr);
  frames(70);  // the main panel is moving
  ASSERT_FALSE(page->pMainPivot->IsIdle());
  for (int i = 0; i < 6; ++i) tap(button(*page, G::cBUTTON_IDX_COLLECT));
  EXPECT_EQ(profile->mGetShopTokens(), 0);
  EXPECT_FALSE(page->hasCollected);
  ASSERT_TRUE(waitForCollect(*page));
  tap(button(*page, G::cBUTTON_IDX_COLLECT));
  EXPECT_EQ(profile->mGetShopTokens(), 100);
}

TEST_F(GameOverPageTest, CollectPaysOncePerPageWhateverTheTouchesDo) {
  struct Case {
    const char* name;
    std::function<void(G&)> touches;
  };
  const Case cases[] = {
      {"double tap",
       [this](G& p) {
         tap(button(p, G::cBUTTON_IDX_COLLECT));
         tap(button(p, G::cBUTTON_IDX_COLLECT));
       }},
      {"a finger and the mouse on collect in the same frames",
       [this](G& p) {
         const vr::Vec2 s = screenOf(button(p, G::cBUTTON_IDX_COLLECT));
         vr::Input& in = vr::Input::get();
         in.pushMouseMove(s);
         in.pushMouseButton(0, true);
         in.pushTouch(1, vr::TouchPhase::Began, s);
         frames(1);
         in.pushTouch(1, vr::TouchPhase::Ended, s);
         in.pushMouseButton(0, false);
         frames(3);
       }},
      {"collect and try again posted in one frame",
       [this](G&) {
         clNotificationCenter::PostNotification(nullptr, "NTF_COLLECT");
         clNotificationCenter::PostNotification(nullptr, "NTF_TRY_AGAIN_BTN");
         clNotificationCenter::PostNotification(nullptr, "NTF_COLLECT");
         frames(1);
       }},
      {"tap, then tap where the continue buttons appear",
       [this](G& p) {
         tap(button(p, G::cBUTTON_IDX_COLLECT));
         frames(90);
         clNotificationCenter::PostNotification(nullptr, "NTF_COLLECT");
         frames(1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G* page = showPage({true, true, 0}, 500);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitForCollect(*page));
    const vr::Ref<G> alive = page;
    c.touches(*page);
    frames(70);
    EXPECT_EQ(profile->mGetShopTokens(), 600);
    // Nothing of it left the page: the continue buttons are waiting for their own press.
    ASSERT_TRUE(alive);
    EXPECT_TRUE(page->hasCollected);
    EXPECT_EQ(page->txtScore->text(), "600");
    EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_GAME_OVER);
    EXPECT_EQ(gm->mPrgCtrl(), clGameManager::enPrgCtrl::Null);
    EXPECT_TRUE(continueShown(*page));
    menus->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
    frames(3 + 40);
  }
}

TEST_F(GameOverPageTest, BothContinueButtonsGoBackToTheMainMenuThroughTheResetSequence) {
  for (int idx : {1, 2}) {  // try again, menu
    SCOPED_TRACE(idx == 1 ? "try again" : "menu");
    G* page = showPage({false, false, 3});
    ASSERT_NE(page, nullptr);
    collectAndWaitForContinue(*page);
    const vr::NodeRef oldEngine = clGameRefs::pEngine.pObject;
    tap(button(*page, idx));
    EXPECT_EQ(gm->mPrgCtrl(), clGameManager::enPrgCtrl::Reset);
    EXPECT_EQ(gm->mResetTarget(), clGameManager::enResetGame::MainMenu);
    frames(2);
    EXPECT_EQ(menus->mState(), clMenuManager::STATE::OFFLINE);  // the page was cleared
    frames(30 + 4);  // the half-second fade to black and the reset's steps
    EXPECT_FALSE(oldEngine);  // the race went whole
    ASSERT_NE(clEngine::instance(), nullptr);
    frames(3);
    EXPECT_EQ(menus->mActiveSubMenuIndex(), clMenuManager::SUB_IDX_MAIN_MENU);
    EXPECT_EQ(profile->mGetShopTokens(), 10);
  }
}

TEST_F(GameOverPageTest, APageSentOffBeforeItsButtonsWokeWakesNone) {
  G* page = showPage({true, false, 1});
  ASSERT_NE(page, nullptr);
  vr::Ref<G> ref = page;
  frames(30);
  gm->mEventGameOverBtMainMenu();  // what the autoplay does today, without a button
  menus->RequestClearMenu();
  for (int i = 0; i < 40 && ref; ++i) {
    EXPECT_FALSE(collectShown(*ref));
    frames(1);
  }
}

TEST_F(GameOverPageTest, WithoutARaceEngineThePageCountsALossAndSaysSo) {
  gm->mHoldersDestroy();
  frames(1);
  menus->RequestMenuIndex(clMenuManager::SUB_IDX_GAME_OVER);
  frames(4);
  G* page = dynamic_cast<G*>(menus->mSubMenu());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(log->count("WARNING: clSubGameOver: no race engine with a player car"), 1);
  EXPECT_EQ(page->txtRaceID->text(), "TRY AGAIN");
  EXPECT_EQ(page->mPlayerRacePoints(), 10);
}

TEST_F(GameOverPageTest, TextsFollowTheChosenLanguage) {
  clGameData::pLocalization.pLanguageIdx = 5;
  G* page = showPage({true, true, 1});
  ASSERT_NE(page, nullptr);
  frames(1);
  EXPECT_EQ(page->txtRaceID->text(), "胜利");
  EXPECT_EQ(page->txtPos->text(), "第2名");
  EXPECT_EQ(page->txtTitle->text(), "游戏结束");
  EXPECT_EQ(page->txtBtnCollect->text(), "领取");
}

TEST_F(GameOverPageTest, EveryTextFitsItsPlaceInEveryLanguage) {
  // Widths on screen, in menu units, of the label's text.
  auto width = [](const vr::Ref<vr::TextLabel>& l) { return l->sizeInUnits().x * l->node().localScale().x; };
  const float panel = 6.6f, disc = 2.5f, badge = 2.5f, buttonWidth = 3.8f, margin = 0.3f;
  for (int32_t language = 0; language < clLocStrings::cLANGUAGE_COUNT; ++language) {
    for (RaceResult race : {RaceResult{true, true, 0}, RaceResult{false, false, 10}}) {
      SCOPED_TRACE("column " + std::to_string(language) + (race.finished ? " win" : " loss"));
      clGameData::pLocalization.pLanguageIdx = language;
      G* page = showPage(race, 1234567);
      ASSERT_NE(page, nullptr);
      frames(1);
      EXPECT_LE(width(page->txtRaceID), panel - margin) << page->txtRaceID->text();
      EXPECT_LE(width(page->txtPos), disc - margin) << page->txtPos->text();
      EXPECT_LE(width(page->txtPerfect), badge - margin) << page->txtPerfect->text();
      for (const vr::Ref<vr::TextLabel>& l : {page->txtBtnCollect, page->txtBtnTryAgain, page->txtBtnMenu})
        EXPECT_LE(width(l), buttonWidth - margin) << l->text();
      // Title and money share the top bar without touching the coin between them.
      const vr::SceneNode* coin = page->txtScore->node().parent()->findChild("CoinIcon");
      ASSERT_NE(coin, nullptr);
      EXPECT_LT(page->txtTitle->node().localPosition().x + width(page->txtTitle), coin->localPosition().x - 0.4f);
      EXPECT_LE(page->txtScore->node().localPosition().x + width(page->txtScore), 3.7f) << page->txtScore->text();
      menus->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
      frames(3 + 40);
    }
  }
}

}  // namespace
