// The game manager's flow around a race engine: the main menu's fade-in at the engine's ready
// signal, play, the start sequence, game over with the score and money booked, the game-over
// menu, and the reset sequence towards each of its targets.
#include <functional>

#include "flow_fixture.h"

namespace {

using P = clGameManager::enPrgCtrl;
using R = clGameManager::enResetGame;

TEST_F(FlowTest, MainMenuFadesInOnceTheRaceSceneIsReady) {
  boot();
  vr::SceneNode* e = clGameRefs::pEngine.pObject.get();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->name(), "Engine");
  EXPECT_TRUE(menuManager->initialized);
  EXPECT_EQ(clGameRefs::pMenuManager.pObject.get(), &menuManager->node());
  // The engine reports ready in its third frame; until then the screen stays black.
  frames(2);
  EXPECT_EQ(gm->mPrgCtrl(), P::Null);
  EXPECT_EQ(fadeAlpha(), 1.f);
  frames(1);
  EXPECT_EQ(gm->mPrgCtrl(), P::MainMenu);
  EXPECT_EQ(gm->mMainMenuCtrl(), clGameManager::enMenuCtrl::FadeIn);
  // One second of fade-in at 60 frames per second, then the fader removes itself.
  int n = framesUntil([&] { return gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::Idle; });
  EXPECT_GE(n, 60);
  EXPECT_LE(n, 63);
  frames(1);
  EXPECT_EQ(clScreenFader::mCurrent(), nullptr);
  EXPECT_EQ(menuManager->mActiveSubMenuIndex(), clGameManager::cMENU_MAIN);
}

TEST_F(FlowTest, PlayButtonStartsTheRaceTwoFramesLater) {
  bootToMainMenu();
  clNotificationCenter::PostNotification(nullptr, "NTF_BTN_PLAY");
  EXPECT_EQ(menuManager->clears, 1);
  frames(1);  // the main menu's fade-out step starts the race
  EXPECT_EQ(gm->mPrgCtrl(), P::Start);
  EXPECT_TRUE(clGameData::pGame.pRunning);
  EXPECT_FLOAT_EQ(clGameData::pGame.pSpeed, 6.0f);
  // A new profile still has its tutorial to play.
  EXPECT_TRUE(gm->mTutorial());
  EXPECT_EQ(clGameData::pGame.pMode, clGameData::enGameMode::Tutorial);
  frames(1);
  EXPECT_EQ(raceEngine()->begun, 0);
  frames(1);
  EXPECT_EQ(gm->mPrgCtrl(), P::Play);
  EXPECT_TRUE(raceEngine()->enabled);
  EXPECT_EQ(raceEngine()->begun, 1);

}

// A press of play that reaches the game manager while the main menu is not in charge (a stale
// button, a message posted from elsewhere) leaves the flow as it was: a page to go on from, or
// the race, and never a second race start.
TEST_F(FlowTest, PlayOutsideTheMainMenuChangesNothing) {
  using M = clGameManager::enMenuCtrl;
  const auto toGameOver = [&] {
    bootToMainMenu();
    playToRace();
    raceEngine()->finishRace(5, 1);
    ASSERT_GT(framesUntil([&] { return menuManager->mActiveSubMenuIndex() == clGameManager::cMENU_GAME_OVER; }), 0);
  };
  struct Case {
    const char* what;
    std::function<void()> reach;
    int page;  // on screen once the flow has settled; -1: none
    P prgCtrl;
    bool live;
  };
  const Case cases[] = {
      {"before the race scene is ready", [&] { boot(); frames(2); }, clGameManager::cMENU_MAIN, P::MainMenu, false},
      {"on the game-over menu", toGameOver, clGameManager::cMENU_GAME_OVER, P::Null, false},
      {"while the reset fades out",
       [&] {
         toGameOver();
         gm->mEventGameOverBtMainMenu();
         frames(10);
       },
       clGameManager::cMENU_MAIN, P::MainMenu, false},
      {"after the reset, before the new scene is ready",
       [&] {
         toGameOver();
         gm->mEventGameOverBtMainMenu();
         ASSERT_GT(framesUntil([&] { return FlowTestEngine::sCreated == 2; }), 0);
         frames(1);
       },
       clGameManager::cMENU_MAIN, P::MainMenu, false},
      {"while the race starts",
       [&] {
         bootToMainMenu();
         clNotificationCenter::PostNotification(nullptr, "NTF_BTN_PLAY");
         frames(1);
         ASSERT_EQ(gm->mPrgCtrl(), P::Start);
       },
       -1, P::Play, true},
      {"while the race runs", [&] { bootToMainMenu(); playToRace(); }, -1, P::Play, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.reach();
    ASSERT_NE(gm->mPrgCtrl(), P::MainMenu);
    const int clears = menuManager->clears;
    gm->mEventMainMenuBtPlay();
    EXPECT_EQ(menuManager->clears, clears);
    frames(200);  // longer than what is left of any fade or reset
    EXPECT_EQ(menuManager->mActiveSubMenuIndex(), c.page);
    EXPECT_EQ(gm->mPrgCtrl(), c.prgCtrl);
    ASSERT_NE(raceEngine(), nullptr);
    EXPECT_EQ(raceEngine()->live, c.live);
    EXPECT_LE(raceEngine()->begun, 1);
    if (c.prgCtrl == P::MainMenu) {
      // The main menu is in charge again and its button works.
      EXPECT_EQ(gm->mMainMenuCtrl(), M::Idle);
      playToRace();
      EXPECT_EQ(raceEngine()->begun, 1);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(FlowTest, PlayDuringTheFadeInWaitsForTheScreenToClear) {
  boot();
  ASSERT_GT(framesUntil([&] { return gm->mPrgCtrl() == P::MainMenu; }), 0);
  frames(10);
  gm->mEventMainMenuBtPlay();
  int n = framesUntil([&] { return gm->mPrgCtrl() == P::Play; });
  EXPECT_GT(n, 40);  // the rest of the one-second fade
  EXPECT_LE(fadeAlpha(), 0.f);
}

TEST_F(FlowTest, GameOverBooksTheRaceAndAsksForTheGameOverMenu) {
  bootToMainMenu();
  playToRace();
  raceEngine()->finishRace(40, 7);
  frames(1);
  EXPECT_EQ(gm->mPrgCtrl(), P::GameOver);
  EXPECT_FALSE(clGameData::pGame.pRunning);
  clProfileManager* profile = clGameRefs::pProfileManager.get();
  EXPECT_EQ(profile->mGetScoreCurrent(), 40);
  EXPECT_EQ(profile->mGetScoreBest(), 40);
  EXPECT_EQ(profile->mGetShopTokens(), 7);
  // Saved: a fresh store reads the same money back.
  clProfileManager* reread = world().createNode("Reread")->addComponent<clProfileManager>();
  EXPECT_EQ(reread->mGetShopTokens(), 7);
  EXPECT_EQ(reread->mGetScoreCurrent(), 40);
  // No interstitial: the game-over menu is asked for in the next frame.
  frames(1);
  EXPECT_EQ(gm->mPrgCtrl(), P::Null);
  EXPECT_EQ(menuManager->requests.back(), clGameManager::cMENU_GAME_OVER);
  frames(1);
  EXPECT_EQ(menuManager->mActiveSubMenuIndex(), clGameManager::cMENU_GAME_OVER);
  // A close report that comes now (no interstitial was shown) changes nothing.
  const size_t asked = menuManager->requests.size();
  gm->mShowGameResults();
  EXPECT_EQ(menuManager->requests.size(), asked);
}

TEST_F(FlowTest, TutorialModeSkipsTheGameOverMenuAndRaisesTheLevel) {
  bootToMainMenu();
  playToRace();
  FlowTestEngine::sTutorialMode = true;
  raceEngine()->finishRace(0, 0);
  frames(2);
  EXPECT_EQ(clGameRefs::pProfileManager->mGetLevel(), 1);
  EXPECT_EQ(gm->mPrgCtrl(), P::Reset);
  EXPECT_EQ(gm->mResetTarget(), R::MainMenu);
  for (int idx : menuManager->requests) EXPECT_NE(idx, clGameManager::cMENU_GAME_OVER);
}

// Both game-over buttons fade to black, clear the race and rebuild it behind the main menu.
TEST_F(FlowTest, GameOverButtonsRebuildTheRaceBehindTheMainMenu) {
  for (const char* button : {"NTF_GO_MENU_BTN", "NTF_TRY_AGAIN_BTN"}) {
    SCOPED_TRACE(button);
    bootToMainMenu();
    playToRace();
    raceEngine()->finishRace(10, 2);
    ASSERT_GT(framesUntil([&] { return menuManager->mActiveSubMenuIndex() == clGameManager::cMENU_GAME_OVER; }), 0);
    clNotificationCenter::PostNotification(nullptr, button);
    EXPECT_EQ(gm->mPrgCtrl(), P::Reset);
    EXPECT_EQ(gm->mResetTarget(), R::MainMenu);
    ASSERT_GT(framesUntil([&] { return FlowTestEngine::sCreated == 2 && raceEngine(); }), 0);
    EXPECT_EQ(gm->mPrgCtrl(), P::Null);
    EXPECT_EQ(menuManager->requests.back(), clGameManager::cMENU_MAIN);
    EXPECT_EQ(fadeAlpha(), 1.f);
    // The race never starts by itself: the new scene's ready signal brings the main menu back.
    ASSERT_GT(framesUntil([&] { return gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::Idle; }), 0);
    EXPECT_EQ(raceEngine()->begun, 0);
    playToRace();
    EXPECT_EQ(raceEngine()->begun, 1);
    TearDown();
    SetUp();
  }
}

// The reset sequence, frame by frame, for each of its targets.
TEST_F(FlowTest, ResetSequenceStepsTowardsEachTarget) {
  struct Case {
    void (clGameManager::*event)();
    R target;
    int menuRequest;   // page asked for when the new engine is built; -1: none
    P afterReady;      // program state once the new engine reports ready
  };
  const Case cases[] = {
      {&clGameManager::mEventGameOverBtMainMenu, R::MainMenu, clGameManager::cMENU_MAIN, P::MainMenu},
      {&clGameManager::mEventBtShop, R::Shop, clGameManager::cMENU_SHOP, P::MainMenu},
      {&clGameManager::mEventGameOverBtPlayAgain, R::PlayLevel, -1, P::Start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.target));
    bootToMainMenu();
    playToRace();
    raceEngine()->finishRace(5, 1);
    ASSERT_GT(framesUntil([&] { return gm->mPrgCtrl() == P::Null; }), 0);
    vr::SceneNode* old = clGameRefs::pEngine.pObject.get();
    vr::NodeRef oldRef = old;
    world().createNode("Spark", playfield->pFolder.pParticles.get());
    world().createNode("Coin", playfield->pFolder.pItems.get());
    clGameData::pProperties.pPoints = 99;
    const size_t asked = menuManager->requests.size();

    (gm->*c.event)();
    EXPECT_EQ(gm->mPrgCtrl(), P::Reset);
    EXPECT_EQ(gm->mResetTarget(), c.target);
    // Half a second of fade to black, kept.
    int fade = framesUntil([&] { return gm->mResetGame() == R::ResetData; });
    EXPECT_GE(fade, 30);
    EXPECT_LE(fade, 32);
    frames(1);  // reset data: shared state, sound, playfield folders
    EXPECT_EQ(gm->mResetGame(), R::DestroyObjs);
    EXPECT_EQ(clGameData::pProperties.pPoints, 0);
    EXPECT_EQ(playfield->pFolder.pParticles->childCount(), 0u);
    EXPECT_EQ(playfield->pFolder.pItems->childCount(), 1u);
    frames(1);  // the race goes with everything under it
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(clGameRefs::pEngine.mIsSet());
    EXPECT_EQ(gm->mResetGame(), c.target);
    frames(1);  // the target builds the new race engine
    EXPECT_EQ(gm->mResetGame(), R::Idle);
    ASSERT_NE(raceEngine(), nullptr);
    EXPECT_EQ(FlowTestEngine::sCreated, 2);
    if (c.menuRequest >= 0) {
      ASSERT_EQ(menuManager->requests.size(), asked + 1);
      EXPECT_EQ(menuManager->requests.back(), c.menuRequest);
    } else {
      EXPECT_EQ(menuManager->requests.size(), asked);
    }
    EXPECT_EQ(fadeAlpha(), 1.f);
    ASSERT_GT(framesUntil([&] { return gm->mPrgCtrl() != P::Null; }), 0);
    EXPECT_EQ(gm->mPrgCtrl(), c.afterReady);
    if (c.target == R::PlayLevel) {
      // The new race starts by itself once the screen has faded in.
      ASSERT_GT(framesUntil([&] { return gm->mPrgCtrl() == P::Play; }), 55);
      EXPECT_EQ(raceEngine()->begun, 1);
      EXPECT_LE(fadeAlpha(), 0.f);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(FlowTest, TokensCountUpDuringTheRace) {
  bootToMainMenu();
  playToRace();
  for (int i = 0; i < 3; ++i) gm->mEventPlayerTokens();
  gm->mEventPlayerPoints();
  EXPECT_EQ(clGameData::pProperties.pTokens, 3);
  raceEngine()->finishRace(12, clGameData::pProperties.pTokens);
  frames(1);
  EXPECT_EQ(clGameRefs::pProfileManager->mGetShopTokens(), 3);
}

}  // namespace
