/*
 * Boots the game through a small state machine that onUpdate advances: loading steps first, then a
 * fade to black and the hand-over to the game manager. Each step leaves its result in clGameRefs,
 * clGameData or the shell services, where later steps pick it up, so the order of the steps
 * matters. The creators share mCloneManager and differ in how they register what they cloned. When
 * a required creator fails, it has already called clFatalStop, and its false result makes mLoad
 * halt the state machine.
 */
#include "shell/loader.h"

#include <string>

#include "platform/base/locale.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/math/color.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "progress/profile_manager.h"
#include "core/fatal_stop.h"
#include "core/game_data.h"
#include "core/game_defs.h"
#include "shell/game_manager.h"
#include "core/game_refs.h"
#include "core/playfield.h"
#include "shell/screen_fader.h"
#include "shell/service_calls.h"

namespace {
const vr::Rgba kBlack{0, 0, 0, 1};
// Equal to clGameManager::cFADE_DEPTH, and it has to stay so: the game manager fades in at that
// depth and looks there to tell whether the screen is still covered.
constexpr int32_t kFadeDepth = -10;
constexpr float kFadeTime = 0.5f;

std::string managerPath(const char* aName) { return std::string(clGameDefs::cPREFAB_MANAGER_PATH) + aName; }

// For a template that cloned well but lacks the expected component; mCloneManager reports the
// other failures itself.
void missingManager(const std::string& aPath, const char* aType) {
  clFatalStop::mStop("clLoader: the template \"" + aPath + "\" has no " + aType + " on its root");
}
}  // namespace

void clLoader::onStart() {
  pPrgCtrl = enPrgCtrl::Title;
  pTitleCtrl = enTitleCtrl::Load;
  pLoadStep = stLoadStep();
}

void clLoader::onUpdate() {
  // Setting pPrgCtrl to Null, after the hand-over or a failed step, is what stops the loader.
  if (pPrgCtrl == enPrgCtrl::Title) mTitle();
}

void clLoader::mTitle() {
  switch (pTitleCtrl) {
    case enTitleCtrl::FadeIn:
      if (!clScreenFader::mFade(kFadeDepth, kBlack, 1, 0, kFadeTime, true)) pTitleCtrl = enTitleCtrl::Load;
      break;
    case enTitleCtrl::Load: mLoad(); break;
    case enTitleCtrl::FadeOut: {
      // mFade returns true while the fade runs, so the state is kept and the hand-over below
      // happens once, behind a black screen.
      if (clScreenFader::mFade(kFadeDepth, kBlack, 0, 1, kFadeTime, false)) break;
      shell_services::adStart();
      if (clGameManager* gm = clGameRefs::pGameManager.get()) {
        gm->mCreateEngine();
        // mCreateEngine has no result to test, so the stop flag tells whether the menu may follow.
        if (!clFatalStop::mStopped()) gm->mCreateMainMenu();
      } else {
        clFatalStop::mStop("clLoader: there is no game manager to hand over to");
      }
      // Cleared before the node is destroyed, so a further update would not hand over twice.
      pPrgCtrl = enPrgCtrl::Null;
      pTitleCtrl = enTitleCtrl::Null;
      node().world().destroy(&node());
      break;
    }
    case enTitleCtrl::Null: break;
  }
}

// Cases that break move on to the next step; those that return decide for themselves. If the audio
// needs three calls, step 1 takes three frames with pInner at 1, 2 and 3, and the whole load takes
// 12 frames instead of 10.
void clLoader::mLoad() {
  bool ok = true;
  switch (pLoadStep.pOuter) {
    // The sound manager comes before step 1, which polls its audio. If the ad manager fails, the
    // sound manager is not tried.
    case 0: ok = mCreateAdManager() && mCreateSoundManager(); break;
    case 1:
      pLoadStep.pInner += 1;
      if (!mAudioLoaded()) return;  // this step again next frame
      pLoadStep.pInner = 0;
      break;
    case 2:
      ok = mCreateProfileManager() && mCreatePlayfield();
      // Needs the playfield, whose particle folder becomes the parent of the clones.
      if (ok) mFireParticles();
      break;
    case 3:
      // Comes before mApplyLanguage, which reads pLocalization on Android and writes the chosen
      // column into it.
      clGameData::mInitiate();
      mApplyLanguage();
      break;
    // Without a feed server address the game makes no request for news. The feed is an
    // extra: a manager that cannot be made leaves the game without news, not without a boot.
    case 4:
      if (shell_services::newsFeedConfigured() && !mCreateNewsManager())
        vr::logLine("WARNING: clLoader: no news manager; the news feed is off");
      break;
    case 8: ok = mCreateGameManager(); break;
    case 9:
      // Jumps from 9 to 10, past the last case, and returns so that the increment below does not
      // run.
      pLoadStep.pOuter = cLOAD_STEP_COUNT;
      pTitleCtrl = enTitleCtrl::FadeOut;
      return;
    default: break;  // 5 to 7: one frame each
  }
  // pTitleCtrl stays at Load, but onUpdate no longer calls mTitle, so the failed step is not
  // repeated.
  if (!ok) {  // stopped: the loop ends after this frame
    pPrgCtrl = enPrgCtrl::Null;
    return;
  }
  pLoadStep.pOuter += 1;
}

// Needs the profile from step 2; without one the stored index counts as -1 and the locale decides.
void clLoader::mApplyLanguage() {
  clProfileManager* profile = clGameRefs::pProfileManager.get();
  int32_t idx = profile ? profile->mStoredLanguage() : -1;
  // Column 0 is a valid choice; only a negative index means that nothing is stored.
  if (idx >= 0) {
    vr::logLine("Language: column " + std::to_string(idx) + " kept in the profile");
  } else {
    const bool android = vr::Platform::kind() == vr::PlatformKind::Android;
    // Android joins the two parts with an underscore, so "pt" and "BR" give "pt_BR".
    const std::string locale = android ? clGameData::pLocalization.pLanguage + "_" + clGameData::pLocalization.pCountry
                                       : vr::desktopLocale();
    idx = clGameData::mLanguageIdxFromLocale(locale);
    vr::logLine("Language: column " + std::to_string(idx) + " from the locale \"" + locale + "\"");
    // Only a new profile takes it as the player's choice: an unreadable one is the profile
    // store's business.
    if (profile && !profile->dataExists()) profile->mSetPrefsLanguage(idx);
  }
  // Both branches end here, so the session has a language even when nothing was written to the
  // profile.
  clGameData::pLocalization.pLanguageIdx = idx;
}

bool clLoader::mAudioLoaded() { return shell_services::soundLoadAudio(); }

// Only clones and names the node. Registration is left to the caller, which knows the type it
// expects.
vr::SceneNode* clLoader::mCloneManager(const char* aPath, const char* aName) {
  vr::TemplateStore& store = vr::TemplateStore::global();
  if (!store.exists(aPath)) {
    clFatalStop::mStop(std::string("clLoader: the template \"") + aPath + "\" is not installed (" + store.fileOf(aPath) +
                       ")");
    return nullptr;
  }
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(aPath), nullptr);
  if (!n) {  // the store has logged why
    clFatalStop::mStop(std::string("clLoader: the template \"") + aPath + "\" does not load");
    return nullptr;
  }
  // Replaces the name that came with the template, so the node can be found under the caller's
  // name.
  n->setName(aName);
  return n;
}

bool clLoader::mCreateAdManager() {
  // Kept in a local because path.c_str() must stay valid during the clone; the failure message
  // uses it again.
  const std::string path = managerPath(clGameDefs::cPREFAB_MANAGER_AD_NAME);
  vr::SceneNode* n = mCloneManager(path.c_str(), clGameDefs::cPREFAB_MANAGER_AD_NAME);
  if (!n) return false;
  // Ad and sound managers are registered through shell_services, which reports whether the node
  // carries the right one. The profile, playfield and game managers go straight into clGameRefs.
  if (shell_services::registerAdManager(n)) return true;
  missingManager(path, "clAdManager");
  return false;
}

bool clLoader::mCreateSoundManager() {
  const std::string path = managerPath(clGameDefs::cPREFAB_MANAGER_SOUND_NAME);
  vr::SceneNode* n = mCloneManager(path.c_str(), clGameDefs::cPREFAB_MANAGER_SOUND_NAME);
  if (!n) return false;
  if (shell_services::registerSoundManager(n)) return true;
  missingManager(path, "clSoundManager");
  return false;
}

bool clLoader::mCreateNewsManager() {
  const std::string path = managerPath(clGameDefs::cPREFAB_MANAGER_NEWS_NAME);
  vr::SceneNode* n = mCloneManager(path.c_str(), clGameDefs::cPREFAB_MANAGER_NEWS_NAME);
  if (!n) return false;
  if (shell_services::registerNewsManager(n)) return true;
  missingManager(path, "clNewsManager");
  return false;
}

bool clLoader::mCreateProfileManager() {
  const std::string path = managerPath(clGameDefs::cPREFAB_MANAGER_PROFILE_NAME);
  vr::SceneNode* n = mCloneManager(path.c_str(), clGameDefs::cPREFAB_MANAGER_PROFILE_NAME);
  if (!n) return false;
  // The holder is filled first and then tested, so one lookup serves as both registration and
  // check.
  clGameRefs::pProfileManager = n->getComponent<clProfileManager>();
  if (clGameRefs::pProfileManager) return true;
  missingManager(path, "clProfileManager");
  return false;
}

bool clLoader::mCreatePlayfield() {
  // The playfield has a complete path of its own, so managerPath is not used.
  vr::SceneNode* n = mCloneManager(clGameDefs::cPREFAB_PLAYFIELD_PATH, clGameDefs::cPREFAB_PLAYFIELD_NAME);
  if (!n) return false;
  clGameRefs::pPlayfield = n->getComponent<clPlayfield>();
  if (clGameRefs::pPlayfield) return true;
  missingManager(clGameDefs::cPREFAB_PLAYFIELD_PATH, "clPlayfield");
  return false;
}

bool clLoader::mCreateGameManager() {
  const std::string path = managerPath(clGameDefs::cPREFAB_MANAGER_GAME_NAME);
  vr::SceneNode* n = mCloneManager(path.c_str(), clGameDefs::cPREFAB_MANAGER_GAME_NAME);
  if (!n) return false;
  // Stored here as well as in clGameManager::onStart, so the hand-over does not depend on when
  // that has run.
  clGameRefs::pGameManager = n->getComponent<clGameManager>();
  if (clGameRefs::pGameManager) return true;
  missingManager(path, "clGameManager");
  return false;
}

vr::SceneNode* clLoader::mFireParticle(std::string_view aParticle) {
  if (aParticle.empty()) return nullptr;
  // Stays null without a playfield; the clone then has no parent folder but is still made.
  vr::SceneNode* folder = nullptr;
  if (clPlayfield* p = clGameRefs::pPlayfield.get()) folder = p->mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE);
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(clGameDefs::mParticlePath(aParticle)), folder,
                                     vr::Vec3(cPARTICLE_POS_X, cPARTICLE_POS_Y, cPARTICLE_POS_Z), vr::Quat());
  if (n) n->setName(std::string(aParticle));
  return n;
}

void clLoader::mFireParticles() {
  // The results are ignored, so an effect that does not load cannot hold up the boot. All clones
  // are made within one load step.
  for (std::string_view name : cWARM_UP_PARTICLES) mFireParticle(name);
}
