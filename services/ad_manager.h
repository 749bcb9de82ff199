#pragma once
// The ad manager: asks for the player's consent where the law requires it, initializes the ad
// provider once, keeps a banner at the bottom, decides after each race whether an interstitial
// is due and relays the rewarded-video events as messages. Created at boot from
// "Managers/AdManager" (before the profile store exists: until the store is there every ad
// answer is "no ads" and the provider's start waits). Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/device/ad_provider.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

class clAdManager : public vr::Behaviour,
                    public vr::ads::ConsentInfoListener,
                    public vr::ads::ConsentFormListener,
                    public vr::ads::BannerListener,
                    public vr::ads::InterstitialListener,
                    public vr::ads::RewardedVideoListener {
  VR_TYPE(clAdManager, vr::Behaviour)

 public:
  struct stCounter {
    int32_t pBanner = 0;  // not used
    int32_t pInterstitial = 0;
    int32_t pVideoReward = 0;
  };
  struct stTimeSpan {
    int64_t pInterstitial = 0;  // local ticks: when the last interstitial closed
    int64_t pReward = 0;        // when the last reward was offered or completed
  };
  struct stRequest {
    bool pBanner = false;
    bool pInterstitial = false;  // read by the game manager after mAvaliate
    bool pVideoReward = false;
  };
  enum class enVideoRewardStatus : int32_t { Null = 0, Shown = 1, Closed = 2, Finished = 3 };
  enum class enPrgCtrl : int32_t { Null = 0, RequestConsentStatus = 1, ShowConsent = 2, Process = 3 };
  enum class enAppTracking : int32_t { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
  // Where a requested interstitial stands, so the game never waits for one that cannot come.
  enum class enInterstitialWait : int32_t { None = 0, Requested = 1, Open = 2 };

  // ---- settings (template) ----
  bool cENABLED = true;
  int32_t cREQUEST_COUNT_BANNER = 1;
  int32_t cREQUEST_COUNT_INTER = 3;
  int32_t cREQUEST_COUNT_VIDEO_REWARD = 2;
  float cREQUEST_TIME_INTERSTITIAL = 45;
  float cREQUEST_TIME_REWARD = 60;
  // Seconds (unscaled) a requested interstitial may take to open before the game goes on.
  float cINTERSTITIAL_OPEN_TIMEOUT = 8;
  // The provider's application key: the setting "adAppKey", read at creation.
  std::string appKey;

  // ---- state ----
  bool pFirstRun = false;
  stCounter pCounter;
  stTimeSpan pTimeSpan;
  enVideoRewardStatus pVideoRewardStatus = enVideoRewardStatus::Null;
  bool pInitialized = false;
  stRequest pRequest;
  std::optional<vr::ads::Consent> currentConsent;
  vr::ads::ConsentManager* consentManager = nullptr;
  std::unique_ptr<vr::ads::ConsentForm> consentForm;
  bool pShowConsentForm = false;
  enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
  enInterstitialWait pInterstitialWait = enInterstitialWait::None;
  // An interstitial of ours was asked to show and has neither closed nor failed to show. Its
  // close resets the pacing even when it comes after the game stopped waiting for it.
  bool pInterstitialUnclosed = false;

  // ---- consent and start-up ----
  // Asks which consent step applies: the form for GDPR and CCPA players who need it, else
  // the provider's start with what is known.
  void mShouldShowConsentDialog();
  void mLoadConsentForm();
  void mShowFormAsDialog();
  void mInitialize();
  // Starts the provider once (later calls do nothing); waits for the profile store if needed.
  void mInitWithConsent(bool isConsent);
  // Primes the pacing when the title ends: the first race after it asks for an interstitial.
  void mStart();

  // ---- ads ----
  // True unless on a phone, with ads enabled, a network on Android and a profile store whose
  // no-ads flag is false.
  bool mNoAds() const;
  void mShowBanner();
  void mHideBanner();
  bool mIsBannerLoaded() const;
  void mRequestInterstitial();
  bool mIsInterstitialLoaded() const;
  // Shows the interstitial; the game-over flow goes on when it closes, when it fails to show,
  // when it does not open within cINTERSTITIAL_OPEN_TIMEOUT, or (next frame) when none can show.
  void mShowInterstitial();
  void mRequestVideoReward();
  bool mIsVideoRewardLoaded() const;
  void mShowVideoReward();
  void mShowTestScreen();
  void mResetCounters() { pCounter.pInterstitial = 0; }
  // The evaluation after a race: sets pRequest.pInterstitial / pVideoReward when due.
  void mAvaliate();

  // ---- provider events ----
  void onConsentInfoUpdated(const vr::ads::Consent& consent) override;
  void onFailedToUpdateConsentInfo(const vr::ads::ConsentError* error) override;
  void onConsentFormLoaded() override;
  void onConsentFormError(const vr::ads::ConsentError& error) override;
  void onConsentFormOpened() override;
  void onConsentFormClosed(const vr::ads::Consent& consent) override;
  void onBannerLoaded(bool) override {}
  void onBannerFailedToLoad() override {}
  void onBannerShown() override {}
  void onBannerClicked() override {}
  void onBannerExpired() override {}
  void onInterstitialLoaded(bool isPrecache) override;
  void onInterstitialFailedToLoad() override;
  void onInterstitialShown() override;
  void onInterstitialShowFailed() override;
  void onInterstitialClicked() override;
  void onInterstitialClosed() override;
  void onInterstitialExpired() override;
  void onRewardedVideoLoaded(bool isPrecache) override;
  void onRewardedVideoFailedToLoad() override;
  void onRewardedVideoShowFailed() override {}
  void onRewardedVideoShown() override;
  void onRewardedVideoFinished(double amount, const std::string& name) override;
  void onRewardedVideoClosed(bool finished) override;
  void onRewardedVideoExpired() override {}
  void onRewardedVideoClicked() override {}
  // Permission answers of the phone (0 granted).
  void mEventStoragePermission(int32_t aResult);
  void mEventCoarseLocationPermission(int32_t aResult);
  void mEventAppTracking(enAppTracking aStatus);

  static void declare(vr::TypeBuilder<clAdManager>& t);

 protected:
  // Reads the key and requests the consent information.
  void onCreate() override;
  // Runs a start that waited for the profile store, watches a requested interstitial and
  // hands the game-over flow back to the game manager.
  void onUpdate() override;
  void onDestroy() override;

 private:
  static double secondsSince(int64_t aTicks);
  // Asks the game manager to go on with the game-over flow (its "mShowGameResults").
  void mContinueGameFlow();
  void mEndInterstitialWait();

  bool pInitPending = false;
  bool pInitConsent = false;
  bool pContinuePending = false;
  double pWaitStarted = 0;
};
