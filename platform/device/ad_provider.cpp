/*
 * Plays the advertising provider from one ProviderState reached through st(). A call changes flags
 * at once or in a queued callback, and listeners hear of it only from callbacks posted to
 * DeviceEvents. Those callbacks look the listener up when they run, so one replaced or cleared
 * before the pump gets nothing. Auto-cache formats must be set before initialize, because start()
 * reads them once to begin the first interstitial and rewarded loads; later they decide whether a
 * used ad is replaced.
 */
#include "platform/device/ad_provider.h"

#include "platform/base/log.h"
#include "platform/device/device_events.h"

namespace vr::ads {
namespace {

struct ProviderState {
  bool initialized = false;
  int initializeCalls = 0;
  // A mask of Format values: interstitial and rewarded video together are 1 | 128 = 129.
  int autoCache = 0;  // formats that reload by themselves
  bool bannerLoaded = false;
  bool bannerShown = false;
  bool interstitialLoaded = false;
  bool interstitialShowing = false;
  bool rewardedLoaded = false;
  BannerListener* banner = nullptr;
  InterstitialListener* interstitial = nullptr;
  RewardedVideoListener* rewarded = nullptr;
  std::vector<std::string> calls;
};

ProviderState& st() {
  static ProviderState s;
  return s;
}

void say(const std::string& what) { logLine("AdProvider (stand-in): " + what); }
void record(const std::string& call) { st().calls.push_back(call); }
const char* onOff(bool on) { return on ? "true" : "false"; }

void setting(const char* name, bool on) {
  record(std::string(name) + "(" + onOff(on) + ")");
  say(std::string(name) + " " + onOff(on));
}

// Does nothing before initialization, not even a failure report. The script is read now, but the
// loaded flag turns true only in the callback, so isInterstitialLoaded() stays false until the
// pump. A failed load leaves the flag as it was.
void loadInterstitial() {
  if (!st().initialized) return;
  if (!adScript().interstitialLoads) {
    DeviceEvents::post([] {
      if (st().interstitial) st().interstitial->onInterstitialFailedToLoad();
    });
    return;
  }
  DeviceEvents::post([] {
    st().interstitialLoaded = true;
    if (st().interstitial) st().interstitial->onInterstitialLoaded(false);
  });
}

void loadRewarded() {
  if (!st().initialized) return;
  // Read once and captured, so the flag and the report agree even if the script changes before the
  // pump. A failed load also clears the flag.
  const bool loads = adScript().rewardedLoads;
  DeviceEvents::post([loads] {
    st().rewardedLoaded = loads;
    if (!st().rewarded) return;
    if (loads)
      st().rewarded->onRewardedVideoLoaded(false);
    else
      st().rewarded->onRewardedVideoFailedToLoad();
  });
}

void closeInterstitial() {
  // One close per showing: a second call finds the flag already down and reports nothing.
  if (!st().interstitialShowing) return;
  st().interstitialShowing = false;
  say("interstitial closed");
  DeviceEvents::post([] {
    if (st().interstitial) st().interstitial->onInterstitialClosed();
  });
  // Posted after the close report, so the listener hears closed before loaded.
  if (st().autoCache & kInterstitial) loadInterstitial();
}

void start(const std::string& appKey, int formats, const std::string& consentText) {
  // Counted and recorded before the checks, so repeated and refused calls show up too. A refused
  // key leaves the provider uninitialized, and a later call with a valid key can still start it.
  ++st().initializeCalls;
  record("initialize(" + std::to_string(formats) + ", " + consentText + ")");
  if (st().initialized) {
    say("initialize called again; ignored");
    return;
  }
  if (!isValidAppKey(appKey)) {
    say("initialize refused: the application key is not 48 hexadecimal characters");
    return;
  }
  st().initialized = true;
  // The key itself stays out of the log.
  say("initialized with key " + appKey.substr(0, 4) + "... for formats " + std::to_string(formats) + ", " +
      consentText);
  // The banner loads for its format bit alone; the other two also need theirs in the auto-cache
  // mask. Formats 5 with mask 128 load a banner and no interstitial.
  if ((formats & kBanner) && adScript().bannerLoads) {
    DeviceEvents::post([] {
      st().bannerLoaded = true;
      if (st().banner) st().banner->onBannerLoaded(false);
    });
  }
  if ((formats & kInterstitial) && (st().autoCache & kInterstitial)) loadInterstitial();
  if ((formats & kRewardedVideo) && (st().autoCache & kRewardedVideo)) loadRewarded();
}

}  // namespace

void AdProvider::setLocationTracking(bool on) { setting("setLocationTracking", on); }
void AdProvider::setStoragePermissionCheck(bool on) { setting("setStoragePermissionCheck", on); }
void AdProvider::setSmartBanners(bool on) { setting("setSmartBanners", on); }
void AdProvider::setBannerAnimation(bool on) { setting("setBannerAnimation", on); }
void AdProvider::setTabletBanners(bool on) { setting("setTabletBanners", on); }
void AdProvider::setBannerBackground(bool on) { setting("setBannerBackground", on); }
void AdProvider::muteVideosIfCallsMuted(bool on) { setting("muteVideosIfCallsMuted", on); }
void AdProvider::setUseSafeArea(bool on) { setting("setUseSafeArea", on); }

void AdProvider::setAutoCache(int formats, bool on) {
  record("setAutoCache(" + std::to_string(formats) + ", " + onOff(on) + ")");
  // Only the given bits change: with 129 set, turning off 128 leaves 1.
  if (on)
    st().autoCache |= formats;
  else
    st().autoCache &= ~formats;
}

// The status only becomes text for the record and the log; both overloads start the same way.
void AdProvider::initialize(const std::string& appKey, int formats, const Consent& consent) {
  start(appKey, formats, std::string("consent ") + consentStatusName(consent.status()));
}

void AdProvider::initialize(const std::string& appKey, int formats, bool consentGiven) {
  start(appKey, formats, std::string("consent given ") + onOff(consentGiven));
}

bool AdProvider::isInitialized() { return st().initialized; }
int AdProvider::initializeCalls() { return st().initializeCalls; }

void AdProvider::setBannerListener(BannerListener* l) { st().banner = l; }
void AdProvider::setInterstitialListener(InterstitialListener* l) { st().interstitial = l; }
void AdProvider::setRewardedVideoListener(RewardedVideoListener* l) { st().rewarded = l; }

void AdProvider::showBannerBottom() {
  record("showBannerBottom()");
  if (!st().initialized) return say("banner not shown: not initialized");
  st().bannerShown = true;
  say("banner shown at the bottom");
  DeviceEvents::post([] {
    if (st().banner) st().banner->onBannerShown();
  });
}

void AdProvider::hideBanner() {
  record("hideBanner()");
  if (st().bannerShown) say("banner hidden");
  st().bannerShown = false;
}

bool AdProvider::isBannerLoaded() { return st().bannerLoaded; }
bool AdProvider::isBannerShown() { return st().bannerShown; }

void AdProvider::cacheInterstitial() {
  record("cacheInterstitial()");
  if (!st().interstitialLoaded) loadInterstitial();
}

bool AdProvider::isInterstitialLoaded() { return st().initialized && st().interstitialLoaded; }

void AdProvider::showInterstitial() {
  record("showInterstitial()");
  // A scripted show failure keeps the loaded flag, so the same ad can be shown again once the
  // script allows it.
  if (!isInterstitialLoaded() || adScript().interstitialShowFails) {
    say("interstitial failed to show");
    DeviceEvents::post([] {
      if (st().interstitial) st().interstitial->onInterstitialShowFailed();
    });
    return;
  }
  st().interstitialLoaded = false;
  st().interstitialShowing = true;
  say("interstitial shown");
  DeviceEvents::post([] {
    if (st().interstitial) st().interstitial->onInterstitialShown();
  });
  // With auto-cache on, one show queues shown, closed, then loaded. The reload sits in
  // closeInterstitial(), so an interstitial left open is not replaced.
  if (adScript().interstitialClosesBySelf) closeInterstitial();
}

void AdProvider::cacheRewardedVideo() {
  record("cacheRewardedVideo()");
  if (!st().rewardedLoaded) loadRewarded();
}

bool AdProvider::isRewardedVideoLoaded() { return st().initialized && st().rewardedLoaded; }

void AdProvider::showRewardedVideo() {
  record("showRewardedVideo()");
  if (!isRewardedVideoLoaded()) {
    say("rewarded video failed to show");
    DeviceEvents::post([] {
      if (st().rewarded) st().rewarded->onRewardedVideoShowFailed();
    });
    return;
  }
  st().rewardedLoaded = false;
  // Copied so the finished and closed reports carry the values of this showing even if the script
  // changes before the pump.
  const AdScript s = adScript();
  say("rewarded video shown");
  DeviceEvents::post([] {
    if (st().rewarded) st().rewarded->onRewardedVideoShown();
  });
  if (s.rewardedFinishes)
    DeviceEvents::post([s] {
      if (st().rewarded) st().rewarded->onRewardedVideoFinished(s.rewardAmount, s.rewardName);
    });
  if (s.rewardedClosesBySelf)
    DeviceEvents::post([s] {
      if (st().rewarded) st().rewarded->onRewardedVideoClosed(s.rewardedFinishes);
    });
  // Not tied to closing, unlike the interstitial. With the default script the queue then holds
  // shown, finished(1, "reward"), closed(true), loaded.
  if (st().autoCache & kRewardedVideo) loadRewarded();
}

void AdProvider::showTestScreen() {
  record("showTestScreen()");
  say("test screen: initialized " + std::string(onOff(st().initialized)) + ", interstitial loaded " +
      onOff(st().interstitialLoaded) + ", rewarded video loaded " + onOff(st().rewardedLoaded));
}

void AdProvider::simulateInterstitialLoaded() {
  DeviceEvents::post([] {
    st().interstitialLoaded = true;
    if (st().interstitial) st().interstitial->onInterstitialLoaded(false);
  });
}

void AdProvider::simulateInterstitialShown() {
  st().interstitialShowing = true;
  DeviceEvents::post([] {
    if (st().interstitial) st().interstitial->onInterstitialShown();
  });
}

void AdProvider::simulateInterstitialShowFailed() {
  st().interstitialShowing = false;
  DeviceEvents::post([] {
    if (st().interstitial) st().interstitial->onInterstitialShowFailed();
  });
}

void AdProvider::simulateInterstitialClosed() {
  // A close the provider sends on its own, shown or not (late or repeated reports).
  DeviceEvents::post([] {
    if (st().interstitial) st().interstitial->onInterstitialClosed();
  });
}

const std::vector<std::string>& AdProvider::calls() { return st().calls; }

void AdProvider::reset() {
  // Assigned in place, so a reference from calls() stays valid and now sees an empty list.
  // Clearing the queue below keeps earlier callbacks from raising flags on the fresh state.
  st() = ProviderState();
  adScript() = AdScript();
  ConsentManager::instance() = ConsentManager();
  DeviceEvents::clear();
}

}  // namespace vr::ads
