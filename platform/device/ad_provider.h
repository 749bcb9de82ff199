#pragma once
// Desktop stand-in of the advertising provider: banner, interstitial and rewarded video with
// the provider's settings, initialization and events. It answers from adScript(), reports to
// its listeners at the next device pump (device_events.h) and logs each thing it does, so a
// run shows the ad flow without any network. Main thread only.
#include <string>
#include <vector>

#include "platform/device/ad_consent.h"

namespace vr::ads {

// Ad formats, combined with |.
enum Format : int { kInterstitial = 1, kBanner = 4, kRewardedVideo = 128 };

class BannerListener {
 public:
  virtual ~BannerListener() = default;
  virtual void onBannerLoaded(bool isPrecache) = 0;
  virtual void onBannerFailedToLoad() = 0;
  virtual void onBannerShown() = 0;
  virtual void onBannerClicked() = 0;
  virtual void onBannerExpired() = 0;
};

class InterstitialListener {
 public:
  virtual ~InterstitialListener() = default;
  virtual void onInterstitialLoaded(bool isPrecache) = 0;
  virtual void onInterstitialFailedToLoad() = 0;
  virtual void onInterstitialShown() = 0;
  virtual void onInterstitialShowFailed() = 0;
  virtual void onInterstitialClicked() = 0;
  virtual void onInterstitialClosed() = 0;
  virtual void onInterstitialExpired() = 0;
};

class RewardedVideoListener {
 public:
  virtual ~RewardedVideoListener() = default;
  virtual void onRewardedVideoLoaded(bool isPrecache) = 0;
  virtual void onRewardedVideoFailedToLoad() = 0;
  virtual void onRewardedVideoShowFailed() = 0;
  virtual void onRewardedVideoShown() = 0;
  virtual void onRewardedVideoFinished(double amount, const std::string& name) = 0;
  virtual void onRewardedVideoClosed(bool finished) = 0;
  virtual void onRewardedVideoExpired() = 0;
  virtual void onRewardedVideoClicked() = 0;
};

class AdProvider {
 public:
  // ---- settings, before initialize ----
  static void setLocationTracking(bool on);
  static void setStoragePermissionCheck(bool on);
  static void setSmartBanners(bool on);
  static void setBannerAnimation(bool on);
  static void setTabletBanners(bool on);
  static void setBannerBackground(bool on);
  static void muteVideosIfCallsMuted(bool on);
  static void setAutoCache(int formats, bool on);
  static void setUseSafeArea(bool on);

  // Starts the provider for `formats` with the player's consent, or with consent declared
  // given. A second call is logged and ignored. With auto-caching on, the first ads load.
  static void initialize(const std::string& appKey, int formats, const Consent& consent);
  static void initialize(const std::string& appKey, int formats, bool consentGiven);
  static bool isInitialized();
  // How many times initialize was called (tests).
  static int initializeCalls();

  // Listeners; null stops the reports (call before a listener goes away).
  static void setBannerListener(BannerListener* l);
  static void setInterstitialListener(InterstitialListener* l);
  static void setRewardedVideoListener(RewardedVideoListener* l);

  static void showBannerBottom();
  static void hideBanner();
  static bool isBannerLoaded();
  static bool isBannerShown();

  static void cacheInterstitial();
  static bool isInterstitialLoaded();
  // Shows a loaded interstitial (shown, then closed when the player closes it); one that is
  // not loaded, or scripted to fail, reports a show failure.
  static void showInterstitial();
  static void cacheRewardedVideo();
  static bool isRewardedVideoLoaded();
  static void showRewardedVideo();
  static void showTestScreen();

  // ---- scripting (tests) ----
  // Raise one event now-ish (at the next pump), as the real provider would.
  static void simulateInterstitialLoaded();
  static void simulateInterstitialShown();
  static void simulateInterstitialShowFailed();
  static void simulateInterstitialClosed();
  // Every call made to the provider so far, as "name(args)", oldest first.
  static const std::vector<std::string>& calls();
  // Back to a fresh provider: not initialized, no listeners, default script, empty queue.
  static void reset();
};

}  // namespace vr::ads
