/*
 * Takes the ad provider from consent to start-up and paces the ads between races. The consent
 * answer leads either to a form or straight to mInitWithConsent, which starts the provider once
 * and waits for the profile store if it has to. After a race mAvaliate marks which ads are due
 * from counters and time stamps that the provider events also reset. mShowInterstitial opens a
 * wait that a close, a failure or the timeout in onUpdate ends, and onUpdate then hands the
 * game-over flow back. Banners and interstitials obey mNoAds; rewarded videos do not.
 */
#include "services/ad_manager.h"

#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "progress/profile_manager.h"
#include "services/android_tools.h"
#include "services/service_settings.h"
#include "core/aux_functions.h"
#include "core/game_refs.h"

using namespace vr::ads;

namespace {
constexpr int cFORMATS = kInterstitial | kBanner | kRewardedVideo;
}

void clAdManager::declare(vr::TypeBuilder<clAdManager>& t) {
  t.field<&clAdManager::cENABLED>("cENABLED");
  t.field<&clAdManager::cREQUEST_COUNT_BANNER>("cREQUEST_COUNT_BANNER");
  t.field<&clAdManager::cREQUEST_COUNT_INTER>("cREQUEST_COUNT_INTER");
  t.field<&clAdManager::cREQUEST_COUNT_VIDEO_REWARD>("cREQUEST_COUNT_VIDEO_REWARD");
  t.field<&clAdManager::cREQUEST_TIME_INTERSTITIAL>("cREQUEST_TIME_INTERSTITIAL");
  t.field<&clAdManager::cREQUEST_TIME_REWARD>("cREQUEST_TIME_REWARD");
  t.field<&clAdManager::cINTERSTITIAL_OPEN_TIMEOUT>("cINTERSTITIAL_OPEN_TIMEOUT");
}

// The consent request is what sets off the provider's start, through the listener events. With an
// invalid key it is not sent, so that chain does not begin.
void clAdManager::onCreate() {
  appKey = clServiceSettings::mAdAppKey();
  consentManager = &ConsentManager::instance();
  if (!isValidAppKey(appKey)) {
    vr::logLine("ERROR: clAdManager: the setting adAppKey is not 48 hexadecimal characters; ads stay off");
    return;
  }
  consentManager->requestConsentInfoUpdate(appKey, this);
}

// The consent manager, the form and the provider were given this object as their listener; they
// are detached so that no event reaches it after its end.
void clAdManager::onDestroy() {
  if (consentManager) consentManager->forget(this);
  consentForm.reset();
  AdProvider::setBannerListener(nullptr);
  AdProvider::setInterstitialListener(nullptr);
  AdProvider::setRewardedVideoListener(nullptr);
}

void clAdManager::onUpdate() {
  if (pInitPending && clGameRefs::pProfileManager) mInitWithConsent(pInitConsent);
  // Only the Requested state is timed. Once the ad is open the player may take as long as it
  // lasts. A timeout sets pContinuePending, which the check below picks up in this same update.
  if (pInterstitialWait == enInterstitialWait::Requested &&
      vr::Time::unscaledTime() - pWaitStarted > double(cINTERSTITIAL_OPEN_TIMEOUT)) {
    vr::logLine("WARNING: clAdManager: the interstitial did not open in time; the game goes on without it");
    mEndInterstitialWait();
  }
  if (pContinuePending) {
    pContinuePending = false;
    mContinueGameFlow();
  }
}

// A stamp later than the present gives a negative result, which mAvaliate treats as not yet due.
double clAdManager::secondsSince(int64_t aTicks) {
  return double(vr::Clock::localNowTicks() - aTicks) / double(vr::Clock::kTicksPerSecond);
}

void clAdManager::mContinueGameFlow() {
  vr::Component* gm = clGameRefs::pGameManager.getBase();
  if (gm && vr::World::current()) vr::World::current()->callHandlers(gm->node(), "mShowGameResults");
}

// Leaves pInterstitialUnclosed alone, so an ad that closes after the wait was given up still
// resets the pacing.
void clAdManager::mEndInterstitialWait() {
  pInterstitialWait = enInterstitialWait::None;
  // Handed over in this manager's next step, after the game manager has started waiting.
  pContinuePending = true;
}

// ---- consent and start-up ----

void clAdManager::mShouldShowConsentDialog() {
  const ShouldShow answer = consentManager ? consentManager->shouldShowConsentDialog() : ShouldShow::Unknown;
  const ConsentZone zone = consentManager ? consentManager->consentZone() : ConsentZone::Unknown;
  vr::logLine(std::string("mShouldShowConsentDialog: ") + shouldShowName(answer));
  // Both conditions are needed for the form. An unknown answer or another zone goes on to the
  // start with the consent known so far.
  if (answer == ShouldShow::True && (zone == ConsentZone::GDPR || zone == ConsentZone::CCPA))
    mLoadConsentForm();
  else
    mInitWithConsent(currentConsent.has_value());
}

// The form loads in the background: onConsentFormLoaded shows it, and its closing or an error
// leads to mInitWithConsent.
void clAdManager::mLoadConsentForm() {
  consentForm = ConsentForm::build(this);
  if (consentForm)
    consentForm->load();
  else
    mShowFormAsDialog();  // no form to wait for: start with the consent known so far
}

void clAdManager::mShowFormAsDialog() {
  if (consentForm) {
    consentForm->showAsDialog();
    return;
  }
  mInitWithConsent(currentConsent.has_value());
  vr::logLine("showForm - false");
}

void clAdManager::mInitialize() { mInitWithConsent(currentConsent.has_value()); }

// Several consent paths end here, so the first one that finds a profile store starts the provider
// and the rest return at once.
void clAdManager::mInitWithConsent(bool isConsent) {
  if (pInitialized) return;
  if (!clGameRefs::pProfileManager) {
    // The no-ads flag lives in the profile: start once the store exists.
    pInitPending = true;
    // A later call made before the store exists overwrites this. The consent itself is read from
    // currentConsent at the real start, so the newest one is used.
    pInitConsent = isConsent;
    return;
  }
  pInitPending = false;
  // The options are set before initialize so that the provider starts with them.
  AdProvider::setLocationTracking(false);
  AdProvider::setStoragePermissionCheck(false);
  AdProvider::setSmartBanners(true);
  AdProvider::setBannerAnimation(false);
  AdProvider::setTabletBanners(false);
  AdProvider::setBannerBackground(false);
  AdProvider::muteVideosIfCallsMuted(true);
  AdProvider::setAutoCache(kInterstitial, true);
  AdProvider::setAutoCache(kRewardedVideo, true);
  AdProvider::setUseSafeArea(true);
  if (isConsent && currentConsent)
    AdProvider::initialize(appKey, cFORMATS, *currentConsent);
  else
    AdProvider::initialize(appKey, cFORMATS, true);
  AdProvider::setBannerListener(this);
  AdProvider::setInterstitialListener(this);
  AdProvider::setRewardedVideoListener(this);
  if (!mNoAds()) AdProvider::showBannerBottom();
  pInitialized = true;
}

// With cREQUEST_COUNT_INTER at 3 the counter starts at 2, so the first mAvaliate reaches 3, and
// pFirstRun waives the 45 seconds.
void clAdManager::mStart() {
  if (!cENABLED) return;
  pFirstRun = true;
  pCounter.pInterstitial = cREQUEST_COUNT_INTER - 1;
  pTimeSpan.pInterstitial = pTimeSpan.pReward = vr::Clock::localNowTicks();
}

// ---- ads ----

bool clAdManager::mNoAds() const {
  const clProfileManager* profile = clGameRefs::pProfileManager.get();
  if (!profile) return true;
  // Only Android is asked for its connection; on other platforms the network counts as present.
  const bool network = vr::Platform::kind() != vr::PlatformKind::Android || clAndroidTools::mIsConnected();
  if (network && clAuxFunctions::mIsMobile() && cENABLED) return profile->mGetNoAds();
  return true;
}

void clAdManager::mShowBanner() {
  if (!mNoAds()) AdProvider::showBannerBottom();
}

void clAdManager::mHideBanner() { AdProvider::hideBanner(); }

bool clAdManager::mIsBannerLoaded() const { return AdProvider::isBannerLoaded(); }

void clAdManager::mRequestInterstitial() {
  if (!mNoAds()) AdProvider::cacheInterstitial();
}

bool clAdManager::mIsInterstitialLoaded() const { return !mNoAds() && AdProvider::isInterstitialLoaded(); }

void clAdManager::mShowInterstitial() {
  if (mNoAds()) {
    mEndInterstitialWait();  // nothing can show: the game must not wait for a close
    return;
  }
  // The wait is recorded before the provider is called, so that a report arriving during the call
  // already finds it.
  pInterstitialWait = enInterstitialWait::Requested;
  pInterstitialUnclosed = true;
  pWaitStarted = vr::Time::unscaledTime();
  AdProvider::showInterstitial();
}

void clAdManager::mRequestVideoReward() {
  pRequest.pVideoReward = true;
  AdProvider::cacheRewardedVideo();
}

bool clAdManager::mIsVideoRewardLoaded() const { return AdProvider::isRewardedVideoLoaded(); }

// Without a loaded video nothing changes. Otherwise the interstitial count restarts as well, so a
// watched reward also puts off the next interstitial.
void clAdManager::mShowVideoReward() {
  if (!AdProvider::isRewardedVideoLoaded()) return;
  pCounter.pInterstitial = 0;
  pCounter.pVideoReward = 0;
  pRequest.pVideoReward = false;
  AdProvider::showRewardedVideo();
}

void clAdManager::mShowTestScreen() { AdProvider::showTestScreen(); }

// Both requests are worked out afresh after each race. The interstitial count is not reset here
// but when an ad closes, so one that was due and not shown stays due: at a count of 3 after 30
// seconds nothing is asked, and the next race past 45 seconds asks at 4.
void clAdManager::mAvaliate() {
  pRequest.pInterstitial = false;
  pRequest.pVideoReward = false;
  ++pCounter.pInterstitial;
  if (pCounter.pInterstitial >= cREQUEST_COUNT_INTER &&
      (secondsSince(pTimeSpan.pInterstitial) >= double(cREQUEST_TIME_INTERSTITIAL) || pFirstRun))
    pRequest.pInterstitial = true;
  ++pCounter.pVideoReward;
  if (pCounter.pVideoReward >= cREQUEST_COUNT_VIDEO_REWARD &&
      secondsSince(pTimeSpan.pReward) >= double(cREQUEST_TIME_REWARD)) {
    // Unlike the interstitial, the reward restarts its count and time as soon as it is offered,
    // whether or not it is watched.
    pCounter.pVideoReward = 0;
    pTimeSpan.pReward = vr::Clock::localNowTicks();
    pRequest.pVideoReward = true;
  }
}
