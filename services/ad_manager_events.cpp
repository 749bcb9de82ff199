// The ad provider's reports to the ad manager.
#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "services/ad_manager.h"
#include "core/notification_center.h"

using namespace vr::ads;

// The consent is stored before the decision, because the path without a form starts the provider
// with currentConsent.
void clAdManager::onConsentInfoUpdated(const Consent& consent) {
  currentConsent = consent;
  mShouldShowConsentDialog();
  vr::logLine("onConsentInfoUpdated");
}

void clAdManager::onFailedToUpdateConsentInfo(const ConsentError* error) {
  vr::logLine("onFailedToUpdateConsentInfo");
  if (!error) return;
  vr::logLine("onFailedToUpdateConsentInfo Reason: " + error->reason);
  // The code only selects the log text; each of these cases goes on to the decision below.
  switch (error->code) {
    case ConsentErrorCode::Unknown: vr::logLine("onFailedToUpdateConsentInfo - UNKNOWN"); break;
    case ConsentErrorCode::Internal:
      vr::logLine("onFailedToUpdateConsentInfo - INTERNAL - Error on SDK side. Includes JS-bridge or encoding/decoding errors");
      break;
    case ConsentErrorCode::Networking:
      vr::logLine("onFailedToUpdateConsentInfo - NETWORKING - HTTP errors, parse request/response ");
      break;
    case ConsentErrorCode::Inconsistent:
      vr::logLine("onFailedToUpdateConsentInfo - INCONSISTENT - Incorrect SDK API usage");
      break;
  }
  // A failed update does not hold up the ads: the same decision is taken with whatever consent is
  // already known, possibly none.
  mShouldShowConsentDialog();
}

void clAdManager::onConsentFormLoaded() {
  mShowFormAsDialog();
  vr::logLine("ConsentFormListener - onConsentFormLoaded");
}

// The form is not tried again; the provider starts with the consent known before it.
void clAdManager::onConsentFormError(const ConsentError& error) {
  mInitWithConsent(currentConsent.has_value());
  vr::logLine("ConsentFormListener - onConsentFormError, reason - " + error.reason);
}

void clAdManager::onConsentFormOpened() { vr::logLine("ConsentFormListener - onConsentFormOpened"); }

// mInitWithConsent passes the consent on only if its flag is true and currentConsent is set, so
// the store comes first. If the provider is already running, the new consent is just kept.
void clAdManager::onConsentFormClosed(const Consent& consent) {
  currentConsent = consent;
  mInitWithConsent(true);
  vr::logLine(std::string("ConsentFormListener - onConsentFormClosed, consentStatus - ") +
              consentStatusName(consent.status()));
}

void clAdManager::onInterstitialLoaded(bool) { vr::logLine("Interstitial loaded"); }
void clAdManager::onInterstitialFailedToLoad() { vr::logLine("Interstitial failed"); }

// An ad that opens after the timeout finds the wait at None and leaves it there, so its later
// close does not hand the game flow over a second time.
void clAdManager::onInterstitialShown() {
  vr::logLine("Interstitial opened");
  if (pInterstitialWait == enInterstitialWait::Requested) pInterstitialWait = enInterstitialWait::Open;
}

void clAdManager::onInterstitialShowFailed() {
  vr::logLine("onInterstitialShowFailed");
  // Goes on as a close would, so the game-over menu still opens; the pacing is not reset.
  pInterstitialUnclosed = false;
  // After a timeout the wait is already None and the game has gone on; the check keeps it from
  // being sent on twice.
  if (pInterstitialWait != enInterstitialWait::None) mEndInterstitialWait();
}

void clAdManager::onInterstitialClicked() { vr::logLine("Interstitial clicked"); }
void clAdManager::onInterstitialExpired() { vr::logLine("Interstitial expired"); }

void clAdManager::onInterstitialClosed() {
  vr::logLine("Interstitial closed");
  // A close for no interstitial of ours (a repeat, or none was shown) changes nothing.
  if (!pInterstitialUnclosed) return;
  pInterstitialUnclosed = false;
  // The player has seen it, even when the game stopped waiting for it long ago.
  pCounter.pInterstitial = 0;
  // The waiver of the waiting time lasts until an interstitial has really closed, not merely until
  // one was requested.
  pFirstRun = false;
  pTimeSpan.pInterstitial = vr::Clock::localNowTicks();
  // The pacing above is reset for a late close too, but the game flow goes on only if it is still
  // waiting.
  if (pInterstitialWait != enInterstitialWait::None) mEndInterstitialWait();
}

void clAdManager::onRewardedVideoLoaded(bool) {
  vr::logLine("Video rewarded loaded");
  clNotificationCenter::PostNotification(this, "NTF_VIDEO_REWARD_LOADED");
}

void clAdManager::onRewardedVideoFailedToLoad() {
  vr::logLine("Video rewarded failed");
  clNotificationCenter::PostNotification(this, "NTF_VIDEO_REWARD_FAILED");
  // A video that could not be loaded is no longer wanted; the next mAvaliate or
  // mRequestVideoReward can ask again.
  pRequest.pVideoReward = false;
}

void clAdManager::onRewardedVideoShown() {
  vr::logLine("Video rewarded shown");
  pVideoRewardStatus = enVideoRewardStatus::Shown;
  clNotificationCenter::PostNotification(this, "NTF_VIDEO_REWARD_SHOWN");
}

// The amount is only logged here. What counts for the reward is the Finished status, which
// onRewardedVideoClosed reads.
void clAdManager::onRewardedVideoFinished(double amount, const std::string& name) {
  std::string a = std::to_string(amount);
  // The amount as the player reads it: no trailing zeros.
  if (a.find('.') != std::string::npos) {
    while (!a.empty() && a.back() == '0') a.pop_back();
    if (!a.empty() && a.back() == '.') a.pop_back();
  }
  vr::logLine("Video rewarded finished: " + a + " " + name);
  pVideoRewardStatus = enVideoRewardStatus::Finished;
}

// Completion is decided by an earlier onRewardedVideoFinished, not by the argument: a close with
// finished false still posts the complete message if the status is Finished.
void clAdManager::onRewardedVideoClosed(bool finished) {
  vr::logLine(std::string("Video rewarded closed [Finished]: ") + (finished ? "True" : "False"));
  if (!finished && pVideoRewardStatus != enVideoRewardStatus::Finished) {
    vr::logLine("NTF_VIDEO_REWARD_INCOMPLETE");
    clNotificationCenter::PostNotification(this, "NTF_VIDEO_REWARD_INCOMPLETE");
  }
  if (pVideoRewardStatus == enVideoRewardStatus::Finished) {
    vr::logLine("NTF_VIDEO_REWARD_COMPLETE");
    // The interstitial's stamp moves too, so a completed reward video also starts the waiting time
    // before the next interstitial again.
    pTimeSpan.pInterstitial = pTimeSpan.pReward = vr::Clock::localNowTicks();
    clNotificationCenter::PostNotification(this, "NTF_VIDEO_REWARD_COMPLETE");
  }
  // Set last, because both checks above read the status. It also clears Finished, so the next
  // video needs a finish report of its own.
  pVideoRewardStatus = enVideoRewardStatus::Closed;
}

void clAdManager::mEventStoragePermission(int32_t aResult) {
  vr::logLine(aResult == 0 ? "WRITE_EXTERNAL_STORAGE permission granted" : "WRITE_EXTERNAL_STORAGE permission grant refused");
}

void clAdManager::mEventCoarseLocationPermission(int32_t aResult) {
  vr::logLine(aResult == 0 ? "ACCESS_COARSE_LOCATION permission granted" : "ACCESS_COARSE_LOCATION permission grant refused");
}

// Only Authorized has an effect beyond the log: it sets pShowConsentForm. The other answers leave
// the flag as it was.
void clAdManager::mEventAppTracking(enAppTracking aStatus) {
  switch (aStatus) {
    case enAppTracking::NotDetermined: vr::logLine("App tracking permission: NOT_DETERMINED"); break;
    case enAppTracking::Restricted: vr::logLine("App tracking permission: RESTRICTED"); break;
    case enAppTracking::Denied: vr::logLine("App tracking permission: DENIED"); break;
    case enAppTracking::Authorized:
      vr::logLine("App tracking permission: AUTHORIZED");
      pShowConsentForm = true;
      break;
  }
}
