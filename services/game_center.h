#pragma once
// The game's two clients of the phone platform's leaderboard and achievement service
// (platform/device/social_platform.h). Both are singletons made on first access; main thread
// only. Answers of the service arrive later (at a device pump) unless it answers at once.
//
// clGameCenterWrapper is the one the game calls: the leaderboard buttons of the menus call
// pInstance().mShowLeaderboard(), which has no effect. It reports scores only on Android after
// its sign-in; no screen starts that sign-in.
//
// clGameCenter is the fuller client with an achievement cache; nothing in the game calls it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/social_platform.h"

namespace vr {
class Settings;
}

class clGameCenterWrapper {
 public:
  static constexpr bool cENABLED = true;
  static constexpr int32_t cACTION_NONE = -1;
  static constexpr int32_t cACTION_SHOW_LEADERBOARD = 0;
  static constexpr int32_t cACTION_POST_SCORE = 1;
  static constexpr const char* cKEY_ANDROID_LEADERBOARD_ID = "androidLeaderboardId";
  static constexpr const char* cKEY_IOS_LEADERBOARD_ID = "iosLeaderboardId";

  // The leaderboard's ids on the two phone platforms (settings); read from the shipped
  // settings file at the first access of pInstance unless mApplySettings gave them.
  static inline std::string cANDROID_LEADERBOARD_ID;
  static inline std::string cIOS_LEADERBOARD_ID;
  static inline bool signedIn = false;  // set by the sign-in answer

  // The one instance, made on first access.
  static clGameCenterWrapper& pInstance();
  // Takes the two ids from `aSettings`.
  static void mApplySettings(const vr::Settings& aSettings);
  // Drops the instance, the ids and the signed-in flag (tests).
  static void mReset();

  void mInitialize() {}
  // True only on Android with the signed-in flag set.
  bool mIsUserAuthenticated() const;
  // Checks the platform and does nothing else.
  void mShowLeaderboard();
  // On Android and signed in: reports aScore to the Android leaderboard (the name is not
  // used); the answer is ignored. Otherwise nothing is sent.
  void mReportScore(int64_t aScore, const std::string& aLeaderBoardName);
  // On Android: signs the local user in; the answer sets the signed-in flag and clears the
  // pending action. Nothing in the game calls it.
  void mSignIn();

  int32_t mPendingAction() const { return pendingAction; }

 private:
  clGameCenterWrapper() = default;
  void mShowLeaderboardNow() {}

  int32_t pendingAction = cACTION_NONE;
};

class clGameCenter {
 public:
  // The one instance, made and initialized on first access.
  static clGameCenter& pInstance();
  // Drops the instance (tests).
  static void mReset();

  // Signs in unless already signed in; a successful answer loads the achievements.
  void mInitialize();
  // The local user's state; logs "User not Authenticated" when false.
  bool mIsUserAuthenticated();
  // Signed in: opens the service's screen; otherwise signs in instead.
  void mShowAchievementUI();
  void mShowLeaderboardUI();
  // Signed in: reports the score to that leaderboard and logs the answer.
  void mReportScore(int64_t aScore, const std::string& aLeaderBoardID);
  // Reports an achievement's progress in percent. False when signed out; true without a
  // report when the cached achievement is complete; otherwise true only if the success
  // answer came before returning. A success reloads the achievements.
  bool mReportAchievementProgress(const std::string& aAchievementID, float aProgressCompleted);
  // Adds to the cached percent (0 when not cached) and reports the sum as above.
  bool mAddAchievementProgress(const std::string& aAchievementID, float aPercentageToAdd);
  // Nothing: the service offers no reset here.
  void mResetAchievements() {}

  // ---- answers of the service ----
  // Replaces the cache; an empty answer leaves none.
  void mOnAchievementsLoaded(const std::vector<vr::social::Achievement>& aList);
  // A reset's answer: on success drops the cache and reloads.
  void mOnAchievementsReset(bool aSuccess);

  // The achievements last loaded, or none.
  const std::optional<std::vector<vr::social::Achievement>>& pAchievements() const { return achievements; }

 private:
  clGameCenter() = default;
  void mAuthenticate();
  void mLoadAchievements();
  const vr::social::Achievement* mCached(const std::string& aId) const;

  std::optional<std::vector<vr::social::Achievement>> achievements;
};
