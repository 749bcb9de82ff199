#pragma once
// How the desktop stand-ins of the advertising provider and its consent step answer. The
// defaults behave like a player outside any consent zone with a working ad network; tests
// change them through adScript() and raise single events with the simulate calls of
// ad_provider.h. Main thread only.
#include <string>

namespace vr::ads {

// Whether the consent dialog should be shown.
enum class ShouldShow { Unknown = 0, True = 1, False = 2 };
// The legal zone the player is in.
enum class ConsentZone { Unknown = 0, None = 1, GDPR = 2, CCPA = 3 };
// What the player agreed to.
enum class ConsentStatus { Unknown = 0, NonPersonalized = 1, PartlyPersonalized = 2, Personalized = 3 };
// Why a consent request failed.
enum class ConsentErrorCode { Unknown = 0, Internal = 1, Networking = 2, Inconsistent = 3 };

struct AdScript {
  // ---- consent ----
  enum class ConsentUpdate { Succeeds, Fails, FailsWithoutError };
  ConsentUpdate consentUpdate = ConsentUpdate::Succeeds;
  ConsentErrorCode updateErrorCode = ConsentErrorCode::Networking;
  std::string updateErrorReason = "stand-in: consent server unreachable";
  ConsentZone zone = ConsentZone::None;
  ShouldShow shouldShow = ShouldShow::False;
  ConsentStatus knownStatus = ConsentStatus::Unknown;  // status of the consent the update returns
  // ---- consent form ----
  enum class FormOutcome { Loads, FailsToLoad, NotBuilt };
  FormOutcome form = FormOutcome::Loads;
  std::string formErrorReason = "stand-in: form failed to load";
  bool formClosesBySelf = true;  // the player answers as soon as it opens
  ConsentStatus formAnswer = ConsentStatus::Personalized;
  // ---- ads ----
  bool bannerLoads = true;
  bool interstitialLoads = true;
  bool interstitialShowFails = false;
  bool interstitialClosesBySelf = true;  // the player closes it in the frame after it opened
  bool rewardedLoads = true;
  bool rewardedFinishes = true;  // watched to the end
  bool rewardedClosesBySelf = true;
  double rewardAmount = 1;
  std::string rewardName = "reward";
};

// The script the stand-ins follow.
AdScript& adScript();

const char* shouldShowName(ShouldShow v);   // "UNKNOWN", "TRUE", "FALSE"
const char* consentStatusName(ConsentStatus v);  // "UNKNOWN", "NON_PERSONALIZED", ...
const char* consentZoneName(ConsentZone v);  // "UNKNOWN", "NONE", "GDPR", "CCPA"

}  // namespace vr::ads
