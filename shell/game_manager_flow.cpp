// The game manager's per-frame steps: main-menu fades, the race start, game over with the
// interstitial wait, and the reset sequence.
#include "platform/loop/time.h"
#include "platform/math/color.h"
#include "progress/profile_manager.h"
#include "core/fatal_stop.h"
#include "core/flow_links.h"
#include "core/game_data.h"
#include "shell/game_manager.h"
#include "shell/service_calls.h"
#include "core/game_refs.h"
#include "core/playfield.h"
#include "core/session_statics.h"
#include "shell/screen_fader.h"

namespace {
const vr::Rgba kBlack{0, 0, 0, 1};

// Whether a fade at the flow's depth still shows something (the screen is black or going).
bool screenCovered() {
  const clScreenFader* f = clScreenFader::mCurrent();
  const clScreenFader::stFade* fade = f ? f->mFind(clGameManager::cFADE_DEPTH) : nullptr;
  return fade && fade->pGUI.pAlpha.pCurrent > 0;
}

// The statics whose life ends with a race, and on a return to the menus the menus' as well. Run
// once the old race's objects are gone (they went at the end of the last frame) and before the
// next race engine is made.
void resetSessionStatics(bool aToMenus) {
  clSessionStatics::mReset(enStaticsLife::Race);
  if (aToMenus) clSessionStatics::mReset(enStaticsLife::Menus);
}
}  // namespace

void clGameManager::onUpdate() {
  if (!pEnabled) return;
  switch (pPrgCtrl) {
    case enPrgCtrl::Start: mStartSequence(); break;
    case enPrgCtrl::MainMenu: mMainMenu(); break;
    case enPrgCtrl::Reset: mGameReset(); break;
    case enPrgCtrl::Victory: mVictory(); break;
    case enPrgCtrl::GameOver: mGameOver(); break;
    case enPrgCtrl::Idle: mInterstitialWait(); break;
    case enPrgCtrl::Null:
    case enPrgCtrl::Play: break;
  }
}

void clGameManager::mMainMenu() {
  switch (pMainMenu) {
    case enMenuCtrl::FadeIn:
      if (!clScreenFader::mFade(cFADE_DEPTH, kBlack, 1, 0, cFADE_IN_TIME, true)) pMainMenu = enMenuCtrl::Idle;
      break;
    case enMenuCtrl::FadeOut:
      shell_services::soundStopMusic();
      pMainMenu = enMenuCtrl::Null;
      mPlayGame();
      break;
    case enMenuCtrl::Idle:
    case enMenuCtrl::Null: break;
  }
}

void clGameManager::mPlayGame() {
  clProfileManager* profile = clGameRefs::pProfileManager.get();
  pTutorial = profile && profile->mGetTutorial();
  clGameData::mReset();
  clGameData::pGame.pMode = pTutorial ? clGameData::enGameMode::Tutorial : clGameData::enGameMode::Normal;
  clGameData::pGame.pRunning = true;
  pPrgCtrl = enPrgCtrl::Start;
  pStartSeq = enStartSeq::FadeIn;
}

void clGameManager::mStartSequence() {
  switch (pStartSeq) {
    case enStartSeq::FadeIn:
      // Normally the screen is clear here and the step takes one frame. After a reset towards
      // a new race, or a press of play during the menu's fade-in, the screen is still (partly)
      // black: finish the fade-in first, so no race runs behind a black screen.
      if (screenCovered() && clScreenFader::mFade(cFADE_DEPTH, kBlack, 1, 0, cFADE_IN_TIME, true)) break;
      pStartSeq = enStartSeq::PlayerControl;
      break;
    case enStartSeq::PlayerControl: {
      clEngineLink* e = engine();
      if (!e) {
        clFatalStop::mStop("clGameManager::mStartSequence: there is no race engine to start");
        pPrgCtrl = enPrgCtrl::Null;
        pStartSeq = enStartSeq::Null;
        return;
      }
      e->mEnabled(true);
      e->mGameBegin();
      pPrgCtrl = enPrgCtrl::Play;
      pStartSeq = enStartSeq::Null;
      break;
    }
    case enStartSeq::Enter:
    case enStartSeq::Null: break;
  }
}

void clGameManager::mGameOver() {
  if (!shell_services::adInterstitialReady()) {
    mRequestGameOverMenu();
    return;
  }
  // Waiting before the show, so a close (or a failure) reported from inside the show call is
  // not lost.
  pPrgCtrl = enPrgCtrl::Idle;
  pInterstitialWait = 0;
  shell_services::adShowInterstitial();
}

void clGameManager::mInterstitialWait() {
  if (pInterstitialWait < 0) return;
  pInterstitialWait += vr::Time::unscaledDeltaTime();
  if (pInterstitialWait >= cGAMEOVER_TIMEOUT_INTERSTITIAL) mShowGameResults();
}

void clGameManager::mRequestGameOverMenu() {
  clEngineLink* e = engine();
  if (e && e->mTutorialModeActive()) {
    if (clProfileManager* p = clGameRefs::pProfileManager.get()) p->mSetLevel(p->mGetLevel() + 1);
    mStartReset(enResetGame::MainMenu);
    return;
  }
  if (clMenuManagerLink* m = menus()) m->RequestMenuIndex(cMENU_GAME_OVER);
  pPrgCtrl = enPrgCtrl::Null;
}

void clGameManager::mVictory() {
  if (clMenuManagerLink* m = menus()) m->RequestMenuIndex(cMENU_GAME_OVER);
  pPrgCtrl = enPrgCtrl::Null;
}

void clGameManager::mGameReset() {
  switch (pResetGame) {
    case enResetGame::FadeOut:
      if (!clScreenFader::mFade(cFADE_DEPTH, kBlack, 0, 1, cFADE_OUT_TIME, false)) pResetGame = enResetGame::ResetData;
      break;
    case enResetGame::ResetData:
      clGameData::mReset();
      shell_services::soundReset();
      if (clPlayfield* p = clGameRefs::pPlayfield.get()) p->mReset();
      pResetGame = enResetGame::DestroyObjs;
      break;
    case enResetGame::DestroyObjs:
      mHoldersDestroy();
      pResetGame = pResetTarget;
      break;
    case enResetGame::MainMenu:
      resetSessionStatics(true);
      mInitiate();
      mStart();
      pResetGame = enResetGame::Idle;
      break;
    case enResetGame::Shop:
      // A new engine as well, so that a race started from the shop has one; the screen fades
      // in at its ready signal, as after a reset towards the main menu.
      resetSessionStatics(true);
      mInitiate();
      mCreateEngine();
      mCreateShop();
      pResetGame = enResetGame::Idle;
      break;
    case enResetGame::PlayLevel:
      // The race needs an engine: build one and start the race at its ready signal.
      resetSessionStatics(false);
      mInitiate();
      mCreateEngine();
      pPlayWhenReady = true;
      pResetGame = enResetGame::Idle;
      break;
    case enResetGame::Idle:
    case enResetGame::Null: break;
  }
}
