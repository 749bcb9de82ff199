// The interstitial at game over, with the real ad manager on the desktop stand-in of the ad
// provider: shown and closed, failing to show, never closing (the game manager's own bound),
// close reports that come late or twice, and the pacing each of them leaves behind.
#include <vector>

#include "flow_fixture.h"
#include "platform/base/clock.h"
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
    setClock(cT0);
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
    vr::Clock::setNowOverride(std::nullopt);
  }
  void setClock(int64_t ticks) {
    now = ticks;
    vr::Clock::setNowOverride(now);
  }
  static int64_t seconds(double s) { return int64_t(s * vr::Clock::kTicksPerSecond); }
  // From the game-over menu back to the main menu and one more race, which ends `at` seconds
  // (wall clock) after `from`; whether that race asked for an interstitial.
  bool raceEndingAt(int64_t from, double at) {
    gm->mEventGameOverBtMainMenu();
    EXPECT_GT(framesUntil([&] { return gm->mMainMenuCtrl() == clGameManager::enMenuCtrl::Idle; }), 0);
    playToRace();
    setClock(from + seconds(at));
    raceEngine()->finishRace(1, 0);
    frames(1);
    const bool asked = ads->pRequest.pInterstitial;
    EXPECT_GT(framesUntil([&] { return menuManager->mActiveSubMenuIndex() == clGameManager::cMENU_GAME_OVER; }, 900), 0);
    return asked;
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
  static constexpr int64_t cT0 = 638505940890000000;  // a fixed wall clock
  clAdManager* ads = nullptr;
  int64_t now = cT0;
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

  // The close that finally comes, and a repeat of it, ask for nothing more.
  vr::ads::AdProvider::simulateInterstitialClosed();
  vr::ads::AdProvider::simulateInterstitialClosed();
  frames(5);
  gm->mShowGameResults();
  EXPECT_EQ(gameOverRequests(), 1);
  EXPECT_EQ(gm->mPrgCtrl(), P::Null);
}

// Whenever the player has seen an interstitial close, in time or long after the game went on
// without it, the next one waits for three more races and 45 seconds from that close. With no
// close (never closed, failed to show) the next race asks again.
TEST_F(InterstitialTest, PacingAfterEachWayTheInterstitialEnds) {
  struct Case {
    const char* what;
    void (*script)(vr::ads::AdScript&);
    bool openReportLost;  // the provider's "shown" never arrives: the ad manager gives up too
    bool closesLate;      // the close comes after the game-over menu opened without it
    bool paced;           // the pacing restarts from the close
  };
  const auto staysOpen = [](vr::ads::AdScript& s) { s.interstitialClosesBySelf = false; };
  const Case cases[] = {
      {"closes in time", [](vr::ads::AdScript&) {}, false, false, true},
      {"closes after the bound", staysOpen, false, true, true},
      {"closes after the bound, its open report lost", staysOpen, true, true, true},
      {"never closes", staysOpen, false, false, false},
      {"fails to show", [](vr::ads::AdScript& s) { s.interstitialShowFails = true; }, false, false, false},
  };
  struct Race {
    double at;  // seconds after the interstitial's end
    bool asks;
  };
  const std::vector<Race> thirdRace = {{46, false}, {47, false}, {48, true}};
  const std::vector<Race> after45s = {{10, false}, {20, false}, {44, false}, {46, true}};
  const std::vector<Race> atOnce = {{1, true}};
  for (const Case& c : cases) {
    const std::vector<const std::vector<Race>*> schedules =
        c.paced ? std::vector<const std::vector<Race>*>{&thirdRace, &after45s}
                : std::vector<const std::vector<Race>*>{&atOnce};
    for (const std::vector<Race>* races : schedules) {
      SCOPED_TRACE(testing::Message() << c.what << ", " << races->size() << " races");
      c.script(vr::ads::adScript());
      if (c.openReportLost) vr::ads::AdProvider::setInterstitialListener(nullptr);
      finishAndShow();
      ASSERT_GT(framesUntil([&] { return menuManager->mActiveSubMenuIndex() == clGameManager::cMENU_GAME_OVER; }, 2000), 0);
      vr::ads::AdProvider::setInterstitialListener(ads);
      vr::ads::adScript() = vr::ads::AdScript();  // later interstitials show and close
      if (c.closesLate) {
        setClock(now + seconds(10));
        if (c.openReportLost) vr::ads::AdProvider::simulateInterstitialShown();
        vr::ads::AdProvider::simulateInterstitialClosed();
        frames(3);
        EXPECT_EQ(gameOverRequests(), 1);
      }
      const int64_t ended = now;
      EXPECT_EQ(ads->pCounter.pInterstitial, c.paced ? 0 : 3);
      EXPECT_EQ(ads->pFirstRun, !c.paced);
      if (c.paced) {
        EXPECT_EQ(ads->pTimeSpan.pInterstitial, ended);
      }
      int n = 0;
      for (const Race& r : *races) {
        SCOPED_TRACE(testing::Message() << "race " << ++n << " after " << r.at << " s");
        EXPECT_EQ(raceEndingAt(ended, r.at), r.asks);
      }
      TearDown();
      SetUp();
    }
  }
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
