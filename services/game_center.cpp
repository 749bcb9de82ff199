/*
 * Talks to the platform's social service through two independent singletons made on demand. One
 * keeps leaderboard ids and a signed-in flag in static fields and sends scores only on Android;
 * the other caches achievements and starts a sign-in when it is made signed out. For the latter, a
 * successful sign-in starts an achievement load whose answer fills the cache, and a successful
 * progress report starts the load again. Its callbacks carry a generation number instead of a
 * pointer, since the instance can be dropped while an answer is pending.
 */
#include "services/game_center.h"

#include <memory>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/settings/settings.h"

using vr::social::SocialPlatform;

namespace {

bool onAndroid() { return vr::Platform::kind() == vr::PlatformKind::Android; }
bool onIos() { return vr::Platform::kind() == vr::PlatformKind::IOS; }

std::unique_ptr<clGameCenterWrapper> gWrapper;
// True once the ids came from the settings file or from mApplySettings. It is kept apart from
// gWrapper so that ids given before the first access are not overwritten by the file.
bool gWrapperSettingsApplied = false;

std::unique_ptr<clGameCenter> gCenter;
// Counts instances, so an answer meant for a dropped instance reaches no later one.
uint64_t gCenterGeneration = 0;

// The live instance if it is still the one of `generation`.
clGameCenter* centerOf(uint64_t generation) { return generation == gCenterGeneration ? gCenter.get() : nullptr; }

}  // namespace

// ---- clGameCenterWrapper ----

clGameCenterWrapper& clGameCenterWrapper::pInstance() {
  if (!gWrapper) {
    if (!gWrapperSettingsApplied) {
      vr::Settings s;
      s.loadDefaults(vr::Files::dataFolder() + "/Project/Settings.json");
      mApplySettings(s);
    }
    gWrapper.reset(new clGameCenterWrapper());
  }
  return *gWrapper;
}

void clGameCenterWrapper::mApplySettings(const vr::Settings& aSettings) {
  gWrapperSettingsApplied = true;
  cANDROID_LEADERBOARD_ID = aSettings.get(cKEY_ANDROID_LEADERBOARD_ID);
  cIOS_LEADERBOARD_ID = aSettings.get(cKEY_IOS_LEADERBOARD_ID);
}

void clGameCenterWrapper::mReset() {
  gWrapper.reset();
  gWrapperSettingsApplied = false;
  cANDROID_LEADERBOARD_ID.clear();
  cIOS_LEADERBOARD_ID.clear();
  signedIn = false;
}

bool clGameCenterWrapper::mIsUserAuthenticated() const { return onAndroid() && signedIn; }

void clGameCenterWrapper::mShowLeaderboard() {
  if (onAndroid() || onIos()) mShowLeaderboardNow();
}

void clGameCenterWrapper::mReportScore(int64_t aScore, const std::string& aLeaderBoardName) {
  (void)aLeaderBoardName;  // the game has one leaderboard
  if (!onAndroid() || !signedIn) return;
  SocialPlatform::reportScore(aScore, cANDROID_LEADERBOARD_ID, nullptr);
}

void clGameCenterWrapper::mSignIn() {
  if (!onAndroid()) return;
  SocialPlatform::authenticate([](bool ok) {
    signedIn = ok;
    // The signed-in flag is static and needs no instance, but pendingAction belongs to one, which
    // mReset may have dropped before the answer came.
    if (gWrapper) gWrapper->pendingAction = cACTION_NONE;
  });
}

// ---- clGameCenter ----

clGameCenter& clGameCenter::pInstance() {
  if (!gCenter) {
    gCenter.reset(new clGameCenter());
    // Counted up before mInitialize, because the sign-in it may start captures the number; counted
    // later, that answer would no longer match and the achievement load would be skipped.
    ++gCenterGeneration;
    gCenter->mInitialize();
  }
  return *gCenter;
}

void clGameCenter::mReset() {
  gCenter.reset();
  // If the first instance had 1, a reset makes it 2 and the next instance 3, so a late answer
  // carrying 1 finds no instance.
  ++gCenterGeneration;
}

void clGameCenter::mInitialize() {
  if (!SocialPlatform::isAuthenticated()) mAuthenticate();
}

void clGameCenter::mAuthenticate() {
  const uint64_t gen = gCenterGeneration;
  SocialPlatform::authenticate([gen](bool ok) {
    if (!ok) {
      vr::logLine("Failed to authenticate");
      return;
    }
    vr::logLine("Authenticated, checking achievements");
    if (clGameCenter* c = centerOf(gen)) c->mLoadAchievements();
  });
}

void clGameCenter::mLoadAchievements() {
  const uint64_t gen = gCenterGeneration;
  SocialPlatform::loadAchievements([gen](const std::vector<vr::social::Achievement>& list) {
    if (clGameCenter* c = centerOf(gen)) c->mOnAchievementsLoaded(list);
  });
}

bool clGameCenter::mIsUserAuthenticated() {
  const bool yes = SocialPlatform::isAuthenticated();
  if (!yes) vr::logLine("User not Authenticated");
  return yes;
}

void clGameCenter::mShowAchievementUI() {
  if (mIsUserAuthenticated())
    SocialPlatform::showAchievementsUI();
  else
    mAuthenticate();
}

void clGameCenter::mShowLeaderboardUI() {
  if (mIsUserAuthenticated())
    SocialPlatform::showLeaderboardUI();
  else
    mAuthenticate();
}

void clGameCenter::mReportScore(int64_t aScore, const std::string& aLeaderBoardID) {
  if (!mIsUserAuthenticated()) return;
  vr::logLine("Reporting score " + std::to_string(aScore) + " on leaderboard " + aLeaderBoardID);
  SocialPlatform::reportScore(aScore, aLeaderBoardID, [](bool ok) {
    vr::logLine(ok ? "Reported score successfully" : "Failed to report score");
  });
}

// The pointer leads into the cache and goes stale when a load or reset answer replaces it, so it
// must not be held across a service call.
const vr::social::Achievement* clGameCenter::mCached(const std::string& aId) const {
  if (!achievements) return nullptr;
  for (const auto& a : *achievements)
    if (a.id == aId) return &a;
  return nullptr;
}

bool clGameCenter::mReportAchievementProgress(const std::string& aAchievementID, float aProgressCompleted) {
  if (!SocialPlatform::isAuthenticated()) {
    vr::logLine("ERROR: GameCenter user not authenticated");
    return false;
  }
  // A cached, completed achievement needs no further report; one that is not cached falls through
  // and is reported.
  if (const vr::social::Achievement* a = mCached(aAchievementID); a && a->completed) return true;
  // The answer may come inside the call or long after it.
  auto answered = std::make_shared<bool>(false);
  const uint64_t gen = gCenterGeneration;
  // The flag is shared because a late answer runs after this function's locals are gone; the
  // callback's copy keeps it alive.
  SocialPlatform::reportProgress(aAchievementID, aProgressCompleted, [answered, gen](bool ok) {
    if (!ok) {
      vr::logLine("Failed to report progress");
      return;
    }
    *answered = true;
    if (clGameCenter* c = centerOf(gen)) c->mLoadAchievements();
    vr::logLine("Successfully reported progress");
  });
  return *answered;
}

bool clGameCenter::mAddAchievementProgress(const std::string& aAchievementID, float aPercentageToAdd) {
  const vr::social::Achievement* a = mCached(aAchievementID);
  // A cached 40 percent plus 25 reports 65; with no cached entry the same call reports 25.
  const float sum = (a ? float(a->percentCompleted) : 0.f) + aPercentageToAdd;
  return mReportAchievementProgress(aAchievementID, sum);
}

void clGameCenter::mOnAchievementsLoaded(const std::vector<vr::social::Achievement>& aList) {
  achievements.reset();
  if (aList.empty()) {
    vr::logLine("Error: no achievements found");
    return;
  }
  vr::logLine("Got " + std::to_string(aList.size()) + " achievements");
  achievements = aList;
}

void clGameCenter::mOnAchievementsReset(bool aSuccess) {
  if (!aSuccess) {
    vr::logLine("Achievements reset failure!");
    return;
  }
  // The old percentages go before the reload, so until its answer arrives additions count from 0.
  achievements.reset();
  mLoadAchievements();
  vr::logLine("Achievements successfully resetted!");
}
