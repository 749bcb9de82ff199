#pragma once
// Desktop stand-in of the phone platform's leaderboard and achievement service: a local user
// that signs in, score and achievement-progress reports, achievement loading and the
// service's own leaderboard and achievement screens. The desktop has no such service: each
// request is logged and recorded, its answer follows socialScript() and arrives at the next
// device pump (device_events.h), or inside the call when the script says so, as some phones
// do. Reported progress is kept, so a later load returns it. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vr::social {

struct Achievement {
  std::string id;
  double percentCompleted = 0;  // 0..100
  bool completed = false;       // reached 100
};

struct SocialScript {
  bool authenticates = true;   // the sign-in succeeds
  bool scoresReport = true;    // score reports succeed
  bool progressReports = true; // achievement reports succeed
  bool answersAtOnce = false;  // answers run inside the call instead of at the next pump
  std::string userName = "Player";
  // The service's record of the player's achievements; reports update it, loads return it.
  std::vector<Achievement> achievements;
};

// The script the stand-in follows.
SocialScript& socialScript();

class SocialPlatform {
 public:
  using Answer = std::function<void(bool success)>;
  using AchievementsAnswer = std::function<void(const std::vector<Achievement>&)>;

  // Signs the local user in; the answer says whether it worked (and sets isAuthenticated).
  static void authenticate(Answer answer);
  static bool isAuthenticated();
  // Reports a score to a leaderboard; an empty id or a signed-out user fails (logged).
  static void reportScore(int64_t score, const std::string& leaderboardId, Answer answer);
  // Reports an achievement's progress in percent (clamped to 0..100); a signed-out user or an
  // empty id fails (logged).
  static void reportProgress(const std::string& achievementId, double percent, Answer answer);
  // The player's achievements as the service knows them (empty when signed out).
  static void loadAchievements(AchievementsAnswer answer);
  // Opens the service's screens; here only logged.
  static void showLeaderboardUI();
  static void showAchievementsUI();

  // ---- tests ----
  // Every request so far as "name(args)", oldest first.
  static const std::vector<std::string>& calls();
  // Signed out, default script, no calls recorded.
  static void reset();
};

}  // namespace vr::social
