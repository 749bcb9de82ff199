// The two leaderboard clients over the platform stand-in: the wrapper sends scores only on
// Android after its sign-in and its button call does nothing; the fuller client signs in,
// caches achievements, skips complete ones and says true only for an answer that came in time.
#include "services/game_center.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/device/device_events.h"
#include "platform/device/social_platform.h"
#include "platform/settings/settings.h"

namespace {

using vr::social::SocialPlatform;
using vr::social::socialScript;
using Calls = std::vector<std::string>;

class GameCenterTest : public ::testing::Test {
 protected:
  // Runs before as well as after each test because the clients are reached through pInstance() and
  // hold their sign-in and cache from one test to the next.
  void SetUp() override { reset(); }
  void TearDown() override {
    reset();
    // Must follow reset(), which turns stderr logging off; in the other order, tests that run
    // later in the same program would stay silent.
    vr::logcfg::setStderr(true);
  }
  // Also called between the cases of a table, where it drops the sign-in, the recorded calls, the
  // script and any answer still queued. It selects the default platform again, so a test sets its
  // platform after this call.
  void reset() {
    clGameCenterWrapper::mReset();
    clGameCenter::mReset();
    SocialPlatform::reset();
    vr::DeviceEvents::clear();
    vr::Platform::select(vr::PlatformChoice{});
    vr::logcfg::setStderr(false);
  }
  static void pump() { vr::DeviceEvents::pump(); }
  // The wrapper with known ids.
  clGameCenterWrapper& wrapper() {
    // The two ids differ, so a recorded call naming board-a proves that the Android one was
    // picked.
    vr::Settings s;
    s.applyOverride("androidLeaderboardId=board-a");
    s.applyOverride("iosLeaderboardId=board-i");
    clGameCenterWrapper::mApplySettings(s);
    return clGameCenterWrapper::pInstance();
  }
};

TEST_F(GameCenterTest, TheWrapperReportsOnlyOnAndroidAfterSigningIn) {
  struct Case {
    vr::PlatformKind platform;
    bool signIn;
    Calls calls;
  };
  const Case cases[] = {
      {vr::PlatformKind::Desktop, true, {}},
      {vr::PlatformKind::IOS, true, {}},
      {vr::PlatformKind::Android, false, {}},
      {vr::PlatformKind::Android, true, {"authenticate()", "reportScore(120, board-a)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << vr::Platform::name(c.platform) << (c.signIn ? " signing in" : ""));
    // Without this, the sign-in and calls of one case would leak into the next, and the Android
    // case without a sign-in would depend on the order of the table.
    reset();
    vr::Platform::setKind(c.platform);
    clGameCenterWrapper& w = wrapper();
    if (c.signIn) w.mSignIn();
    pump();
    EXPECT_EQ(w.mIsUserAuthenticated(), c.signIn && c.platform == vr::PlatformKind::Android);
    EXPECT_EQ(w.mPendingAction(), clGameCenterWrapper::cACTION_NONE);
    // The name never shows up in the recorded call, which holds just the score and the board id.
    w.mReportScore(120, "ignored name");
    EXPECT_EQ(SocialPlatform::calls(), c.calls);
  }
}

TEST_F(GameCenterTest, TheLeaderboardButtonChangesNothingAndLogsNothing) {
  vr::Platform::setKind(vr::PlatformKind::Android);
  clGameCenterWrapper& w = wrapper();
  // Capturing starts once the wrapper exists, so only lines from the button call and the pump
  // count.
  vr::LogCapture log;
  w.mShowLeaderboard();
  pump();
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(SocialPlatform::calls().empty());
  EXPECT_FALSE(w.mIsUserAuthenticated());
}

TEST_F(GameCenterTest, TheClientSignsInAtFirstUseAndCachesTheAchievements) {
  // Scripted before pInstance(), since that first use already starts the sign-in which leads to
  // the achievements request.
  socialScript().achievements = {{"a", 30, false}, {"b", 100, true}};
  vr::LogCapture log;
  clGameCenter& g = clGameCenter::pInstance();
  EXPECT_FALSE(g.pAchievements());
  pump();  // the sign-in answer
  EXPECT_EQ(log.count("Authenticated, checking achievements"), 1);
  pump();  // the achievements
  EXPECT_EQ(log.count("Got 2 achievements"), 1);
  ASSERT_TRUE(g.pAchievements());
  EXPECT_EQ(g.pAchievements()->size(), 2u);

  g.mShowLeaderboardUI();
  g.mReportScore(7, "board");
  pump();
  EXPECT_EQ(log.count("Reporting score 7 on leaderboard board"), 1);
  EXPECT_EQ(log.count("Reported score successfully"), 1);
  EXPECT_EQ(SocialPlatform::calls().back(), "reportScore(7, board)");
}

TEST_F(GameCenterTest, ARefusedSignInLeavesTheClientSignedOut) {
  socialScript().authenticates = false;
  vr::LogCapture log;
  clGameCenter& g = clGameCenter::pInstance();
  pump();
  EXPECT_EQ(log.count("Failed to authenticate"), 1);
  // The query itself writes the "User not Authenticated" line checked next, so calling it once
  // more would break the count of 1.
  EXPECT_FALSE(g.mIsUserAuthenticated());
  EXPECT_EQ(log.count("User not Authenticated"), 1);
  g.mShowAchievementUI();  // signs in again instead
  // The first entry comes from pInstance(), the second from the achievement UI call; no UI call is
  // recorded.
  EXPECT_EQ(SocialPlatform::calls(), (Calls{"authenticate()", "authenticate()"}));
  EXPECT_FALSE(g.mReportAchievementProgress("a", 50));
  EXPECT_EQ(log.count("ERROR: GameCenter user not authenticated"), 1);
}

TEST_F(GameCenterTest, ProgressIsTrueOnlyForASuccessThatCameInTime) {
  socialScript().achievements = {{"a", 30, false}, {"b", 100, true}};
  clGameCenter& g = clGameCenter::pInstance();
  // One pump for the sign-in and one for the achievements, so that the cases start signed in and
  // with "a" and "b" cached.
  pump();
  pump();
  struct Case {
    const char* what;
    bool atOnce;
    bool succeeds;
    bool result;
    const char* log;
  };
  // The result is fixed when the call returns. In the first case the answer is a success but
  // arrives in a later pump, so the call gives false while the success line is still logged.
  const Case cases[] = {
      {"answer after the call", false, true, false, "Successfully reported progress"},
      {"answer inside the call", true, true, true, "Successfully reported progress"},
      {"refused inside the call", true, false, false, "Failed to report progress"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    socialScript().answersAtOnce = c.atOnce;
    socialScript().progressReports = c.succeeds;
    // A fresh capture per case keeps the count at 1, as two cases expect the same line.
    vr::LogCapture log;
    EXPECT_EQ(g.mReportAchievementProgress("a", 40), c.result);
    // Lets the late answer of the first case arrive before its log line is counted.
    pump();
    pump();
    EXPECT_EQ(log.count(c.log), 1);
  }
  // A complete achievement is not reported again.
  const size_t before = SocialPlatform::calls().size();
  // "b" is cached as complete, so the call returns true without asking the platform; the unchanged
  // call count shows it.
  EXPECT_TRUE(g.mReportAchievementProgress("b", 100));
  EXPECT_EQ(SocialPlatform::calls().size(), before);
}

TEST_F(GameCenterTest, AddedProgressStartsFromTheCachedPercent) {
  socialScript().achievements = {{"a", 30, false}};
  // Sign-in and achievements are then answered inside pInstance(), which is why the cache is there
  // without a pump.
  socialScript().answersAtOnce = true;
  clGameCenter& g = clGameCenter::pInstance();
  ASSERT_TRUE(g.pAchievements());
  // The cached 30 plus 25 is reported as 55. "new" has no cached entry, so its 10 is added to
  // zero.
  g.mAddAchievementProgress("a", 25);
  g.mAddAchievementProgress("new", 10);
  const Calls& calls = SocialPlatform::calls();
  // Searched for rather than compared as a whole list, because the sign-in and loading calls are
  // recorded too.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "reportProgress(a, 55)"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "reportProgress(new, 10)"), calls.end());
}

TEST_F(GameCenterTest, AchievementAnswersReplaceOrDropTheCache) {
  socialScript().answersAtOnce = true;
  clGameCenter& g = clGameCenter::pInstance();
  // Created after pInstance(), whose own load is answered at once with an empty list and would
  // otherwise add to the "no achievements" count.
  vr::LogCapture log;
  // The answer handlers are called directly here, to feed lists the script does not hold.
  g.mOnAchievementsLoaded({{"x", 10, false}});
  ASSERT_TRUE(g.pAchievements());
  g.mOnAchievementsLoaded({});
  EXPECT_FALSE(g.pAchievements());
  EXPECT_EQ(log.count("Error: no achievements found"), 1);
  g.mOnAchievementsReset(false);
  EXPECT_EQ(log.count("Achievements reset failure!"), 1);
  // Fills the cache again, so that its absence at the end can only come from the reload after the
  // reset.
  g.mOnAchievementsLoaded({{"x", 10, false}});
  socialScript().achievements.clear();
  // A successful reset requests the achievements again; the emptied script answers inside this
  // call and the cache is dropped.
  g.mOnAchievementsReset(true);
  EXPECT_FALSE(g.pAchievements()) << "reloaded: the service has none";
  EXPECT_EQ(log.count("Achievements successfully resetted!"), 1);
}

}  // namespace
