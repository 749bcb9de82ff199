/*
 * Plays a social service from socialScript(): sign-in, scores, achievements and two screens that
 * are only logged. A request with an answer is recorded, its outcome is settled at the call, and
 * the answer goes through answerLater(), at once or at the next pump. Sign-in must have been
 * answered before scores and progress can succeed, and accepted progress is written back into the
 * script's achievements, where loadAchievements() reads it.
 */
#include "platform/device/social_platform.h"

#include <algorithm>
#include <sstream>

#include "platform/base/log.h"
#include "platform/device/device_events.h"

namespace vr::social {
namespace {

struct State {
  bool authenticated = false;
  std::vector<std::string> calls;
};

State& st() {
  static State s;
  return s;
}

void say(const std::string& what) { logLine("SocialPlatform (stand-in): " + what); }
void warn(const std::string& what) { logLine("WARNING: SocialPlatform (stand-in): " + what); }

std::string number(double v) {
  std::ostringstream o;
  // Default stream format: 50.0 gives "50" and 33.333333 gives "33.3333".
  o << v;
  return o.str();
}

// Runs `f` now or at the next pump, as the script says.
void answerLater(std::function<void()> f) {
  // With answersAtOnce the callback runs inside the caller's request, before it returns.
  if (socialScript().answersAtOnce)
    f();
  else
    DeviceEvents::post(std::move(f));
}

void answer(const SocialPlatform::Answer& a, bool ok) {
  answerLater([a, ok] {
    if (a) a(ok);
  });
}

}  // namespace

SocialScript& socialScript() {
  static SocialScript s;
  return s;
}

void SocialPlatform::authenticate(Answer a) {
  st().calls.push_back("authenticate()");
  const bool ok = socialScript().authenticates;
  say(ok ? "sign-in of " + socialScript().userName + " accepted" : "sign-in refused");
  answerLater([a, ok] {
    // Changed only when the answer is delivered, so a score reported between a first sign-in
    // request and the pump still counts as signed out.
    st().authenticated = ok;
    if (a) a(ok);
  });
}

bool SocialPlatform::isAuthenticated() { return st().authenticated; }

void SocialPlatform::reportScore(int64_t score, const std::string& leaderboardId, Answer a) {
  st().calls.push_back("reportScore(" + std::to_string(score) + ", " + leaderboardId + ")");
  bool ok = socialScript().scoresReport;
  if (!st().authenticated) {
    warn("score report without a signed-in user");
    ok = false;
  } else if (leaderboardId.empty()) {
    warn("score report without a leaderboard id");
    ok = false;
  } else {
    say("score " + std::to_string(score) + " on leaderboard " + leaderboardId + (ok ? " accepted" : " refused"));
  }
  answer(a, ok);
}

void SocialPlatform::reportProgress(const std::string& achievementId, double percent, Answer a) {
  // Clamped before recording, so a report of 150 appears as 100 in calls().
  percent = std::clamp(percent, 0.0, 100.0);
  st().calls.push_back("reportProgress(" + achievementId + ", " + number(percent) + ")");
  bool ok = socialScript().progressReports;
  if (!st().authenticated) {
    warn("achievement report without a signed-in user");
    ok = false;
  } else if (achievementId.empty()) {
    warn("achievement report without an achievement id");
    ok = false;
  } else {
    say("achievement " + achievementId + " at " + number(percent) + "%" + (ok ? " accepted" : " refused"));
  }
  if (ok) {
    auto& list = socialScript().achievements;
    auto it = std::find_if(list.begin(), list.end(), [&](const Achievement& x) { return x.id == achievementId; });
    // insert may move the vector's storage, so the iterator is taken from its result.
    if (it == list.end()) it = list.insert(list.end(), Achievement{achievementId, 0, false});
    // A service keeps the best progress reported.
    it->percentCompleted = std::max(it->percentCompleted, percent);
    // With 60 stored, a report of 40 keeps 60 and stays incomplete; a report of 100 completes it.
    it->completed = it->percentCompleted >= 100;
  }
  answer(a, ok);
}

void SocialPlatform::loadAchievements(AchievementsAnswer a) {
  st().calls.push_back("loadAchievements()");
  std::vector<Achievement> list;
  // Copied here, so reports made before the answer arrives do not change the list. Without a
  // sign-in the answer is an empty list.
  if (st().authenticated) list = socialScript().achievements;
  say("achievements loaded: " + std::to_string(list.size()));
  answerLater([a, list] {
    if (a) a(list);
  });
}

void SocialPlatform::showLeaderboardUI() {
  st().calls.push_back("showLeaderboardUI()");
  say("leaderboard screen (none on the desktop)");
}

void SocialPlatform::showAchievementsUI() {
  st().calls.push_back("showAchievementsUI()");
  say("achievement screen (none on the desktop)");
}

const std::vector<std::string>& SocialPlatform::calls() { return st().calls; }

void SocialPlatform::reset() {
  // Signs the user out and forgets the calls; the script, with the progress stored in it, returns
  // to its defaults.
  st() = State();
  socialScript() = SocialScript();
}

}  // namespace vr::social
