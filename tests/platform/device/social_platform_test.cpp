// The leaderboard and achievement stand-in: answers wait for the device pump unless scripted
// to come at once, a signed-out user or a missing id is refused, and reported progress is
// what a later load returns (the best of the reports).
#include "platform/device/social_platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/device/device_events.h"

namespace {

using namespace vr::social;

// Platform and event queue are both static, so both are emptied before and after a test. The
// callbacks capture local variables by reference; an answer left in the queue and pumped by a
// later test would write to variables that are gone.
class SocialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SocialPlatform::reset();
    vr::DeviceEvents::clear();
    vr::logcfg::setStderr(false);
  }
  void TearDown() override {
    SocialPlatform::reset();
    vr::DeviceEvents::clear();
    vr::logcfg::setStderr(true);
  }
  // The user counts as signed in only after the pump, so a test that skipped it would still be
  // signed out. A null callback is allowed.
  void signIn() {
    SocialPlatform::authenticate(nullptr);
    vr::DeviceEvents::pump();
  }
};

TEST_F(SocialTest, AnswersComeAtThePumpOrAtOnceAsScripted) {
  std::vector<bool> got;
  SocialPlatform::authenticate([&](bool ok) { got.push_back(ok); });
  EXPECT_TRUE(got.empty());
  EXPECT_FALSE(SocialPlatform::isAuthenticated());
  vr::DeviceEvents::pump();
  EXPECT_EQ(got, std::vector<bool>{true});
  EXPECT_TRUE(SocialPlatform::isAuthenticated());

  socialScript().answersAtOnce = true;
  SocialPlatform::reportScore(10, "board", [&](bool ok) { got.push_back(ok); });
  // The second answer is there without a pump, because the script made reportScore call back
  // before it returned.
  EXPECT_EQ(got, (std::vector<bool>{true, true}));
  // calls() keeps the requests in order with their arguments, whichever way they were answered.
  EXPECT_EQ(SocialPlatform::calls(), (std::vector<std::string>{"authenticate()", "reportScore(10, board)"}));
}

TEST_F(SocialTest, RequestsThatCannotSucceedAreRefusedAndLogged) {
  struct Case {
    const char* what;
    bool signedIn;
    std::string id;
    bool scripted;  // the script's answer
    const char* log;
  };
  const Case cases[] = {
      {"signed out", false, "a", true, "WARNING: SocialPlatform (stand-in): score report without a signed-in user"},
      {"no id", true, "", true, "WARNING: SocialPlatform (stand-in): score report without a leaderboard id"},
      {"scripted refusal", true, "a", false, "refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Signs out the user of the case before. The script is set after the reset and before the
    // sign-in.
    SocialPlatform::reset();
    socialScript().scoresReport = c.scripted;
    if (c.signedIn) signIn();
    // Capturing starts after the sign-in, so lines logged by that step cannot affect the count.
    vr::LogCapture log;
    int answers = 0;
    SocialPlatform::reportScore(5, c.id, [&](bool ok) {
      ++answers;
      EXPECT_FALSE(ok);
    });
    vr::DeviceEvents::pump();
    // A refused request is still answered, exactly once and with false, so a caller waiting for
    // the callback is not left hanging.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(log.count(c.log), 1);
  }
}

TEST_F(SocialTest, ReportedProgressIsKeptAtItsBestAndLoaded) {
  std::vector<Achievement> loaded;
  SocialPlatform::loadAchievements([&](const std::vector<Achievement>& l) { loaded = l; });
  vr::DeviceEvents::pump();
  EXPECT_TRUE(loaded.empty()) << "signed out";

  signIn();
  SocialPlatform::reportProgress("first", 60, nullptr);
  // A lower report does not undo a higher one: 60 then 40 stays 60. The 150 below is cut to 100,
  // and that marks the achievement as completed.
  SocialPlatform::reportProgress("first", 40, nullptr);
  SocialPlatform::reportProgress("done", 150, nullptr);
  SocialPlatform::loadAchievements([&](const std::vector<Achievement>& l) { loaded = l; });
  // One pump is enough for the three reports and the load, and the load already sees the reports
  // made before it.
  vr::DeviceEvents::pump();
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].id, "first");
  EXPECT_DOUBLE_EQ(loaded[0].percentCompleted, 60);
  EXPECT_FALSE(loaded[0].completed);
  EXPECT_DOUBLE_EQ(loaded[1].percentCompleted, 100);
  EXPECT_TRUE(loaded[1].completed);
}

}  // namespace
