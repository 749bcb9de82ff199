// The interstitial at game over, with the real ad manager on the desktop stand-in of the ad
// provider: shown and closed, failing to show, never closing (the game manager's own bound),
// and close reports that come late or twice.
#include "flow_fixture.h"
#include "platform/base/platform_id.h"
#include "platform/device/ad_provider.h"
#include "platform/device/ad_script.h"
#include "platform/device/device_events.h"
#include "services/ad_manager.h"
#include "services/register_types.h"
#include "services/service_settings.h"

namespace {

using P = clGameManager::enPrgCtrl;

class InterstitialTest : public FlowTest {
 protected:
  void SetUp() override {
    vr::ads::AdProvider::reset();
    vr::ads::adScript() = vr::ads::AdScript();
    vr::DeviceEvents::clear();
    clServiceSettings::mReset();
    registerServiceTypes();
    vr::Platform::select("ios");  // ads show on a phone only
    FlowTest::SetUp();
    ads = world().createNode("AdManager")->addComponent<clAdManager>();
    clGameRefs::pAdManager = ads;
    bootToMainMenu();
    ads->mStart();  // what the loader does at the end of the title: the first race asks for one
    ASSERT_TRUE(vr::ads::AdProvider::isInterstitialLoaded());
    playToRace();
  }
  void TearDown() override {
    FlowTest::TearDown();
    vr::ads::AdProvider::reset();
    vr::ads::adScript() = vr::ads::AdScript();
    vr::DeviceEvents::clear();
    vr::Platform::select("desktop");
  }
  // Ends the race and runs until the game manager waits for the interstitial.
  void finishAndShow() {
    raceEngine()->finishRace(20, 3);
    frames(2);
    ASSERT_EQ(gm->mPrgCtrl(), P::Idle);
    ASSERT_TRUE(gm->mWaitingForInterstitial());
  }
  int gameOverRequests() const {
    int n = 0;
    for (int idx : menuManager->requests) n += idx == clGameManager::cMENU_GAME_OVER;
    return n;
  }
  clAdManager* ads = nullptr;
};

TEST_F(InterstitialTest, TheGameOverMenuFollowsTheInterstitialsEnd) {
  struct Case {
    const char* what;
    bool showFails;
    int maxFrames;  // until the game-over menu is asked for
  };
  const Case cases[] = {{"closed by the player", false, 10}, {"fails to show", true, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vr::ads::adScript().interstitialShowFails = c.showFails;
    finishAndShow();
    EXPECT_EQ(gameOverRequests(), 0);
    int n = framesUntil([&] { return gameOverRequests() > 0; }, 600);
    EXPECT_GT(n, 0);
    EXPECT_LE(n, c.maxFrames);
    EXPECT_EQ(gm->mPrgCtrl(), P::Null);
    frames(30);
    EXPECT_EQ(gameOverRequests(), 1);
    TearDown();
    SetUp();
  }
}

TEST_F(InterstitialTest, AnInterstitialThatNeverClosesIsGivenUpAfterEightSeconds) {
  vr::ads::adScript().interstitialClosesBySelf = false;
  finishAndShow();
  int n = framesUntil([&] { return gameOverRequests() > 0; }, 2000);
  // 8 s of unscaled frame time at 60 frames per second.
  EXPECT_GE(n, 478);
  EXPECT_LE(n, 482);
  EXPECT_FALSE(gm->mWaitingForInterstitial());
  ASSERT_GT(framesUntil([&] { return menuManager->mActiveSubMenuIndex() == clGameManager::cMENU_GAME_OVER; }), 0);

  // The close that finally comes, and a repeat of it, change nothing.
  vr::ads::AdProvider::simulateInterstitialClosed();
  vr::ads::AdProvider::simulateInterstitialClosed();
  frames(5);
  gm->mShowGameResults();
  EXPECT_EQ(gameOverRequests(), 1);
  EXPECT_EQ(gm->mPrgCtrl(), P::Null);
}

TEST_F(InterstitialTest, TheBoundHoldsWhileTheGameIsPaused) {
  vr::ads::adScript().interstitialClosesBySelf = false;
  vr::Time::setTimeScale(0);
  finishAndShow();
  int n = framesUntil([&] { return gameOverRequests() > 0; }, 2000);
  vr::Time::setTimeScale(1);
  EXPECT_GT(n, 0);
  EXPECT_LE(n, 482);
}

TEST_F(InterstitialTest, NoInterstitialDueMeansTheMenuAtOnce) {
  // The first race already asked for one; with none loaded the menu comes in the next frame.
  vr::ads::adScript().interstitialLoads = false;
  vr::ads::AdProvider::reset();
  raceEngine()->finishRace(1, 0);
  frames(2);
  EXPECT_EQ(gameOverRequests(), 1);
  EXPECT_FALSE(gm->mWaitingForInterstitial());
}

}  // namespace
