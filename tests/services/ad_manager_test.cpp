// The ad manager on the ad provider's stand-in: the boot order, the consent flow, the pacing
// of interstitials and rewards, and the game-over flow that must never wait forever.
#include "platform/loop/time.h"
#include "platform/settings/settings.h"
#include "progress/profile_manager.h"
#include "services/ad_manager.h"
#include "services_fixture.h"

namespace {

using vr::ads::AdProvider;
using vr::ads::AdScript;
using vr::ads::ConsentStatus;
using vr::ads::ConsentZone;
using vr::ads::ShouldShow;

// Stands in for the game manager: counts the hand-backs of the game-over flow.
class FakeGameManager : public vr::Behaviour {
  // The ad manager's hand-back ends up in a counter here, so a test can tell one call from none or
  // from two. The handler is declared under the name the real game manager uses.
  VR_TYPE(FakeGameManager, vr::Behaviour)

 public:
  int results = 0;
  void mShowGameResults() { ++results; }
  static void declare(vr::TypeBuilder<FakeGameManager>& t) {
    t.handler<&FakeGameManager::mShowGameResults>("mShowGameResults");
  }
};

class AdTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // The fake's type and the platform are set before the engine starts, so they are in place
    // before any component is created.
    vr::TypeRegistry::global().add<FakeGameManager>();
    vr::Platform::setKind(vr::PlatformKind::Android);
    startEngine(VR_CONTENT_DIR);
  }
  // Boot steps 0 to 2: the ad manager first, the profile store two frames later.
  void boot() {
    ads = create<clAdManager>("Managers/AdManager", "AdManager");
    ASSERT_NE(ads, nullptr);
    clGameRefs::pAdManager = ads;
    // The two frames without a profile follow the game's boot order and let the consent flow begin
    // before the store exists.
    frames(2);
    createProfile();
    frames(3);
  }
  void createProfile() {
    profile = create<clProfileManager>("Managers/ProfileManager", "ProfileManager");
    ASSERT_NE(profile, nullptr);
    clGameRefs::pProfileManager = profile;
  }
  FakeGameManager* gameManager() {
    // Made on first use, so tests that do not look at the hand-back run without a game manager. A
    // second call returns the same one and keeps its count.
    if (!gm) {
      gm = engine->world().createNode("GameManager")->addComponent<FakeGameManager>();
      // The reference is typed for the real game manager, which the fake does not derive from.
      // Assigning through the untyped base gets round that, and it works as long as the fake is
      // reached by handler name and not by its members.
      static_cast<vr::ComponentRefBase&>(clGameRefs::pGameManager) = vr::ComponentRefBase(gm);
    }
    return gm;
  }
  int initCount() const {
    int n = 0;
    // `rfind` with position 0 matches only at the start of the string, so this counts the calls
    // that begin with the prefix, whatever their arguments.
    for (const std::string& c : AdProvider::calls()) n += c.rfind("initialize(", 0) == 0;
    return n;
  }
  bool called(const std::string& prefix) const {
    for (const std::string& c : AdProvider::calls())
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }
  void advanceClock(double seconds) {
    now += int64_t(seconds * vr::Clock::kTicksPerSecond);
    // Only the overridden clock moves and no frame runs, so a test can let 45 seconds pass without
    // delivering any provider report.
    vr::Clock::setNowOverride(now);
  }

  clAdManager* ads = nullptr;
  clProfileManager* profile = nullptr;
  FakeGameManager* gm = nullptr;
  int64_t now = cNOW;
};

// Consent is settled within the first frames, yet the provider may not start until the profile can
// say whether ads were bought. One frame after the profile appears it starts, and the later frames
// must not start it again.
TEST_F(AdTest, ProviderStartWaitsForTheProfileStore) {
  ads = create<clAdManager>("Managers/AdManager", "AdManager");
  ASSERT_NE(ads, nullptr);
  vr::LogCapture log;
  frames(3);
  EXPECT_TRUE(log.contains("mShouldShowConsentDialog: FALSE"));
  EXPECT_TRUE(log.contains("onConsentInfoUpdated"));
  EXPECT_TRUE(ads->mNoAds());  // no profile yet: no ads, whatever the platform
  EXPECT_FALSE(ads->pInitialized);
  EXPECT_EQ(initCount(), 0);
  createProfile();
  frames(1);
  EXPECT_TRUE(ads->pInitialized);
  EXPECT_EQ(initCount(), 1);
  EXPECT_FALSE(ads->mNoAds());
  EXPECT_TRUE(AdProvider::isBannerShown());
  frames(5);
  EXPECT_EQ(initCount(), 1);
  // The settings come before the start, in this order.
  const std::vector<std::string> expected = {
      "setLocationTracking(false)", "setStoragePermissionCheck(false)", "setSmartBanners(true)",
      "setBannerAnimation(false)",  "setTabletBanners(false)",          "setBannerBackground(false)",
      "muteVideosIfCallsMuted(true)", "setAutoCache(1, true)",          "setAutoCache(128, true)",
      "setUseSafeArea(true)"};
  // Ten settings and the start itself make eleven calls. A shorter list must stop the test before
  // the indexing below reads past its end.
  ASSERT_GE(AdProvider::calls().size(), expected.size() + 1);
  EXPECT_EQ(std::vector<std::string>(AdProvider::calls().begin(), AdProvider::calls().begin() + 10), expected);
  EXPECT_EQ(AdProvider::calls()[10], "initialize(133, consent UNKNOWN)");
}

TEST_F(AdTest, ConsentFlows) {
  struct Case {
    const char* name;
    AdScript::ConsentUpdate update;
    ConsentZone zone;
    ShouldShow shouldShow;
    AdScript::FormOutcome form;
    bool formOpens;
    const char* initCall;  // null: the provider never starts
    const char* logLine;
  };
  using U = AdScript::ConsentUpdate;
  using F = AdScript::FormOutcome;
  // The form needs both a consent zone and a positive answer to whether it should show, so the
  // first case, outside the zones, opens none. A form that cannot load or be built still lets the
  // provider start, with the consent unknown.
  const Case cases[] = {
      {"outside the zones, never the form", U::Succeeds, ConsentZone::None, ShouldShow::True, F::Loads, false,
       "initialize(133, consent UNKNOWN)", "mShouldShowConsentDialog: TRUE"},
      {"GDPR, form answered", U::Succeeds, ConsentZone::GDPR, ShouldShow::True, F::Loads, true,
       "initialize(133, consent PERSONALIZED)", "ConsentFormListener - onConsentFormClosed, consentStatus - PERSONALIZED"},
      {"CCPA, form fails to load", U::Succeeds, ConsentZone::CCPA, ShouldShow::True, F::FailsToLoad, false,
       "initialize(133, consent UNKNOWN)", "ConsentFormListener - onConsentFormError, reason - stand-in: form failed to load"},
      {"GDPR, no form can be built", U::Succeeds, ConsentZone::GDPR, ShouldShow::True, F::NotBuilt, false,
       "initialize(133, consent UNKNOWN)", "showForm - false"},
      {"GDPR, not needed", U::Succeeds, ConsentZone::GDPR, ShouldShow::False, F::Loads, false,
       "initialize(133, consent UNKNOWN)", "mShouldShowConsentDialog: FALSE"},
      {"update fails with a reason", U::Fails, ConsentZone::None, ShouldShow::Unknown, F::Loads, false,
       "initialize(133, consent given true)", "onFailedToUpdateConsentInfo - NETWORKING - HTTP errors, parse request/response "},
      {"update fails without an error", U::FailsWithoutError, ConsentZone::GDPR, ShouldShow::True, F::Loads, false,
       nullptr, "onFailedToUpdateConsentInfo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh boot, because the provider starts once per run. The script is filled
    // in after the engine starts but before `boot` creates the ad manager that reads it.
    engine.reset();
    clGameRefs::mClear();
    AdProvider::reset();
    startEngine(VR_CONTENT_DIR);
    AdScript& s = vr::ads::adScript();
    s.consentUpdate = c.update;
    s.zone = c.zone;
    s.shouldShow = c.shouldShow;
    s.form = c.form;
    vr::LogCapture log;
    boot();
    frames(5);
    EXPECT_EQ(log.contains("ConsentFormListener - onConsentFormOpened"), c.formOpens);
    EXPECT_TRUE(log.contains(c.logLine)) << c.logLine;
    if (c.initCall) {
      EXPECT_EQ(initCount(), 1);
      EXPECT_TRUE(called(c.initCall)) << c.initCall;
    } else {
      EXPECT_EQ(initCount(), 0);
    }
    // A later form close never starts the provider a second time.
    ads->onConsentFormClosed(vr::ads::Consent(ConsentZone::GDPR, ConsentStatus::NonPersonalized));
    frames(1);
    // At most one and not exactly one, since in the last case the provider had not started at all
    // before this close.
    EXPECT_LE(initCount(), 1);
  }
}

TEST_F(AdTest, AnInvalidKeySettingKeepsAdsOff) {
  vr::Settings settings;
  // The key has the wrong length and letters outside the hexadecimal digits. It is applied before
  // boot, and the ad manager must then make no provider call, not even the settings.
  ASSERT_TRUE(settings.applyOverride("adAppKey=not-a-key"));
  clServiceSettings::mApply(settings);
  vr::LogCapture log;
  boot();
  EXPECT_EQ(log.count("ERROR: clAdManager: the setting adAppKey is not 48 hexadecimal characters"), 1);
  EXPECT_TRUE(AdProvider::calls().empty());
}

// One condition is changed at a time and put back before the next, so each failure points to a
// single cause. The purchase comes last because it is not undone.
TEST_F(AdTest, NoAdsUnlessAConnectedPhoneWithAdsEnabledAndNotBought) {
  boot();
  EXPECT_FALSE(ads->mNoAds());
  vr::DevicePlugin::script().connected = false;
  EXPECT_TRUE(ads->mNoAds());
  vr::DevicePlugin::script().connected = true;
  // The device still counts as connected here, so this line shows that ads are allowed on iOS. The
  // desktop that follows has none.
  vr::Platform::setKind(vr::PlatformKind::IOS);  // no connectivity check there
  EXPECT_FALSE(ads->mNoAds());
  vr::Platform::setKind(vr::PlatformKind::Desktop);
  EXPECT_TRUE(ads->mNoAds());
  EXPECT_FALSE(ads->mIsInterstitialLoaded());
  vr::Platform::select(vr::PlatformChoice{vr::PlatformKind::Android, true});  // the editor posing as a phone
  EXPECT_TRUE(ads->mNoAds());
  vr::Platform::select(vr::PlatformChoice{vr::PlatformKind::Android, false});
  ads->cENABLED = false;
  EXPECT_TRUE(ads->mNoAds());
  ads->cENABLED = true;
  profile->mSetNoAds();
  EXPECT_TRUE(ads->mNoAds());
}

TEST_F(AdTest, DesktopRunShowsNoBanner) {
  vr::Platform::setKind(vr::PlatformKind::Desktop);
  boot();
  // The provider starts on the desktop as well. It is the showing that is held back, through the
  // same check that reports no ads.
  EXPECT_TRUE(ads->pInitialized);
  EXPECT_FALSE(AdProvider::isBannerShown());
  EXPECT_FALSE(ads->mIsInterstitialLoaded());
}

TEST_F(AdTest, InterstitialPacing) {
  boot();
  ads->mStart();
  ads->mAvaliate();
  EXPECT_TRUE(ads->pRequest.pInterstitial);  // the first race after the title, whatever the time
  ads->mAvaliate();
  EXPECT_TRUE(ads->pRequest.pInterstitial);  // still due while none has closed
  // An interstitial closes: three more races and 45 seconds until the next one.
  ads->mShowInterstitial();
  frames(3);
  EXPECT_FALSE(ads->pFirstRun);
  EXPECT_EQ(ads->pCounter.pInterstitial, 0);
  // The clock at each race stands at 10, 20, 30, 40, 50 and 51 seconds after the close. The third
  // race meets the race count but not the 45 seconds, so the fifth is the first one due. The sixth
  // stays due, since nothing has closed in between.
  const struct {
    double secondsBefore;
    bool due;
  } races[] = {{10, false}, {10, false}, {10, false}, {10, false}, {10, true}, {1, true}};
  int race = 0;
  for (const auto& r : races) {
    SCOPED_TRACE(++race);
    advanceClock(r.secondsBefore);
    ads->mAvaliate();
    EXPECT_EQ(ads->pRequest.pInterstitial, r.due);
  }
}

TEST_F(AdTest, RewardPacing) {
  boot();
  ads->mStart();
  // The counter is set by hand to one race already counted, so this race and the 70 seconds
  // together make the reward due.
  ads->pCounter.pVideoReward = 1;
  advanceClock(70);
  ads->mAvaliate();
  EXPECT_TRUE(ads->pRequest.pVideoReward);
  // Granting the request restarts both measures at once, the count at 0 and the time at now. A
  // race 3 seconds later therefore counts as 1 and is not due.
  EXPECT_EQ(ads->pCounter.pVideoReward, 0);
  EXPECT_EQ(ads->pTimeSpan.pReward, now);
  advanceClock(3);
  ads->mAvaliate();
  EXPECT_FALSE(ads->pRequest.pVideoReward);
  EXPECT_EQ(ads->pCounter.pVideoReward, 1);
}

// The game-over flow gets exactly one hand-back whatever the interstitial does, and nothing
// from late or repeated reports. A late close of an interstitial that was shown still
// restarts the pacing; one after a failure to show does not.
TEST_F(AdTest, GameOverFlowAlwaysGoesOnOnce) {
  struct Case {
    const char* name;
    void (*script)(AdScript&);
    bool silence;   // the provider never answers
    bool pacingReset;
    const char* logLine;
    bool pacedAfterLateClose;
  };
  const Case cases[] = {
      {"shown and closed", [](AdScript&) {}, false, true, "Interstitial closed", true},
      {"fails to show", [](AdScript& s) { s.interstitialShowFails = true; }, false, false, "onInterstitialShowFailed",
       false},
      {"never opens", [](AdScript&) {}, true, false, "WARNING: clAdManager: the interstitial did not open in time", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.reset();
    clGameRefs::mClear();
    AdProvider::reset();
    // The old fake went with its engine. Clearing the pointer makes `gameManager` build a new one
    // instead of returning a dangling address.
    gm = nullptr;
    startEngine(VR_CONTENT_DIR);
    c.script(vr::ads::adScript());
    boot();
    gameManager();
    ads->mStart();
    ads->mAvaliate();
    ASSERT_TRUE(ads->pRequest.pInterstitial);
    ASSERT_TRUE(ads->mIsInterstitialLoaded());
    // Without a listener the reports reach no one, which looks to the ad manager like a provider
    // that never answers. Its own timeout must then hand the flow back.
    if (c.silence) AdProvider::setInterstitialListener(nullptr);
    vr::LogCapture log;
    const int64_t shownAt = now;
    ads->mShowInterstitial();
    // The hand-back waits for a later frame, so the caller of the show is never re-entered from
    // inside its own call.
    EXPECT_EQ(gm->results, 0);  // never inside the show call
    // Nine seconds of steps outlast the wait for an interstitial that does not open. The wall
    // clock stays put meanwhile, so a close during these frames carries the time `shownAt`.
    frames(c.silence ? 60 * 9 : 3);
    EXPECT_EQ(gm->results, 1);
    EXPECT_TRUE(log.contains(c.logLine));
    EXPECT_EQ(ads->pFirstRun, !c.pacingReset);
    // A close restarts the count at 0. Otherwise it still holds the 3 it had before the show, and
    // the next race can ask again.
    EXPECT_EQ(ads->pCounter.pInterstitial, c.pacingReset ? 0 : 3);
    // Late and repeated closes hand nothing back.
    AdProvider::setInterstitialListener(ads);
    advanceClock(20);
    // The first late close may belong to the interstitial that timed out and then counts for the
    // pacing. The second, 5 seconds on, is a repeat and must not move the stored time.
    AdProvider::simulateInterstitialClosed();
    frames(1);
    const int64_t lateClose = now;
    advanceClock(5);
    AdProvider::simulateInterstitialClosed();
    frames(3);
    EXPECT_EQ(gm->results, 1);
    EXPECT_EQ(ads->pCounter.pInterstitial, c.pacedAfterLateClose ? 0 : 3);
    EXPECT_EQ(ads->pFirstRun, !c.pacedAfterLateClose);
    if (c.pacedAfterLateClose) {
      // From the close that belonged to the interstitial, never from a repeat.
      EXPECT_EQ(ads->pTimeSpan.pInterstitial, c.pacingReset ? shownAt : lateClose);
    }
  }
}

// The caller waits for the hand-back whether or not an ad appears, so with ads bought the show is
// skipped but the flow must still go on in the next frame.
TEST_F(AdTest, ShowingWithoutAdsStillHandsTheFlowBack) {
  boot();
  gameManager();
  profile->mSetNoAds();
  ads->mShowInterstitial();
  EXPECT_FALSE(called("showInterstitial()"));
  frames(1);
  EXPECT_EQ(gm->results, 1);
}

TEST_F(AdTest, RewardedVideoCloseReports) {
  struct Case {
    bool finishedEvent, closeFlag;
    int complete, incomplete;
  };
  // The finished event decides a completed reward, whatever the close flag says. Without it, a
  // close flagged false reports incomplete, and one flagged true reports neither.
  const Case cases[] = {{true, true, 1, 0}, {true, false, 1, 0}, {false, false, 0, 1}, {false, true, 0, 0}};
  boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.finishedEvent << c.closeFlag);
    vr::LogCapture log;
    ads->onRewardedVideoShown();
    if (c.finishedEvent) ads->onRewardedVideoFinished(2, "coins");
    // Moves the clock on so that this case's close has a time of its own, and a value left by the
    // previous case cannot pass the check below.
    advanceClock(5);
    ads->onRewardedVideoClosed(c.closeFlag);
    EXPECT_EQ(log.count("NTF_VIDEO_REWARD_COMPLETE"), c.complete * 2);  // the line and the unheard post
    EXPECT_EQ(log.count("NTF_VIDEO_REWARD_INCOMPLETE"), c.incomplete * 2);
    EXPECT_EQ(log.contains("Video rewarded finished: 2 coins"), c.finishedEvent);
    EXPECT_EQ(ads->pVideoRewardStatus, clAdManager::enVideoRewardStatus::Closed);
    if (c.complete) {
      // A completed reward also restarts the interstitial's waiting time, so a player who has just
      // watched a video is not shown an interstitial straight away.
      EXPECT_EQ(ads->pTimeSpan.pInterstitial, now);
    }
  }
}

}  // namespace
