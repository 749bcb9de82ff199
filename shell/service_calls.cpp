/*
 * Forwards each call to a manager held in clGameRefs. The register functions fill those entries
 * from a node's components, and the sound and ad calls look their entry up afresh each time, so
 * they can run before registration and do nothing then.
 */
#include "shell/service_calls.h"

#include "platform/scene/scene_node.h"
#include "services/ad_manager.h"
#include "services/news_manager.h"
#include "services/service_settings.h"
#include "services/sound_manager.h"
#include "core/game_refs.h"

namespace shell_services {

bool registerAdManager(vr::SceneNode* aNode) {
  // A null node, or one without the component, clears the entry, so a failed registration also
  // drops the manager registered before.
  clGameRefs::pAdManager = aNode ? aNode->getComponent<clAdManager>() : nullptr;
  return bool(clGameRefs::pAdManager);
}

bool registerSoundManager(vr::SceneNode* aNode) {
  clGameRefs::pSoundManager = aNode ? aNode->getComponent<clSoundManager>() : nullptr;
  return bool(clGameRefs::pSoundManager);
}

bool registerNewsManager(vr::SceneNode* aNode) {
  clGameRefs::pNewsManager = aNode ? aNode->getComponent<clNewsManager>() : nullptr;
  return bool(clGameRefs::pNewsManager);
}

bool newsFeedConfigured() { return !clServiceSettings::mNewsFeedUrl().empty(); }

bool soundLoadAudio() {
  clSoundManager* s = clGameRefs::pSoundManager.get();
  return !s || s->mLoadAudio();
}

void soundStopMusic() {
  if (clSoundManager* s = clGameRefs::pSoundManager.get()) s->mStopMusic();
}

void soundReset() {
  if (clSoundManager* s = clGameRefs::pSoundManager.get()) s->mReset(true, true);
}

void adStart() {
  if (clAdManager* a = clGameRefs::pAdManager.get()) a->mStart();
}

void adEvaluate() {
  if (clAdManager* a = clGameRefs::pAdManager.get()) a->mAvaliate();
}

bool adInterstitialReady() {
  clAdManager* a = clGameRefs::pAdManager.get();
  // The order matters: the manager is checked before it is used, and loading is asked about only
  // once an interstitial is wanted.
  return a && a->pRequest.pInterstitial && a->mIsInterstitialLoaded();
}

void adShowInterstitial() {
  if (clAdManager* a = clGameRefs::pAdManager.get()) a->mShowInterstitial();
}

}  // namespace shell_services
