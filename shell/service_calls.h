#pragma once
// The boot's and the game flow's calls into the sound and ad managers, through the registry.
// Each does nothing (or answers false) when its manager is not registered.
namespace vr {
class SceneNode;
}

namespace shell_services {
// Registers the clAdManager / clSoundManager / clNewsManager on `aNode` in the registry;
// false when the node has none.
bool registerAdManager(vr::SceneNode* aNode);
bool registerSoundManager(vr::SceneNode* aNode);
bool registerNewsManager(vr::SceneNode* aNode);
// The news feed's server address is set: only then is there a news manager.
bool newsFeedConfigured();
// clSoundManager::mLoadAudio: one loading step; true once the audio is loaded. True without a
// sound manager (there is nothing to wait for).
bool soundLoadAudio();
// clSoundManager::mStopMusic.
void soundStopMusic();
// clSoundManager::mReset(true, true): stops and clears every channel.
void soundReset();
// clAdManager::mStart: primes the interstitial pacing when the title ends.
void adStart();
// clAdManager::mAvaliate: decides whether an interstitial is due after this race.
void adEvaluate();
// The last evaluation asked for an interstitial and one is loaded.
bool adInterstitialReady();
// clAdManager::mShowInterstitial.
void adShowInterstitial();
}  // namespace shell_services
