// The game manager's creation operations and events; the per-frame steps are in
// game_manager_flow.cpp.
#include "shell/game_manager.h"

#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "progress/profile_manager.h"
#include "core/fatal_stop.h"
#include "core/flow_links.h"
#include "core/game_data.h"
#include "core/game_defs.h"
#include "shell/service_calls.h"
#include "core/game_refs.h"

void clGameManager::declare(vr::TypeBuilder<clGameManager>& t) {
  // The ad manager reaches it by name when an interstitial has closed or cannot show.
  t.handler<&clGameManager::mShowGameResults>("mShowGameResults");
}

void clGameManager::onStart() {
  clGameRefs::pGameManager = this;
  pPrgCtrl = enPrgCtrl::Null;
  pEnabled = true;
}

void clGameManager::onDestroy() {
  // The holder is emptied only while it still points at this manager, so destroying an old one
  // cannot unregister a successor.
  if (clGameRefs::pGameManager.get() == this) clGameRefs::pGameManager = {};
}

clEngineLink* clGameManager::engine() const {
  // Looked up from the holder on each call, so no stale link is kept across a reset; callers test
  // the result for null.
  return shell_links::find<clEngineLink>(clGameRefs::pEngine.pObject.get());
}

clMenuManagerLink* clGameManager::menus() const {
  return shell_links::find<clMenuManagerLink>(clGameRefs::pMenuManager.pObject.get());
}

// Neither looks for nor destroys a previous engine: the reset sequence runs mHoldersDestroy one
// frame earlier. It returns nothing, so callers learn of a failure from clFatalStop::mStopped().
void clGameManager::mCreateEngine() {
  if (auto* cam = shell_links::find<clRaceCameraLink>(clGameRefs::pMainCamera.pObject.get())) cam->ResetForNewRound();
  if (vr::World* w = vr::World::current())
    for (vr::SceneNode* root : w->roots())
      if (auto* theme = shell_links::findBelow<clThemeLink>(root)) {
        theme->SetDefaultTheme();
        // The first root with a theme below it ends the search.
        break;
      }
  // Tested before cloning so that a template that is not installed and one that does not load stop
  // with different messages.
  if (!vr::TemplateStore::global().exists(cENGINE_TEMPLATE)) {
    clFatalStop::mStop(std::string("clGameManager::mCreateEngine: the race engine's template \"") + cENGINE_TEMPLATE +
                       "\" is not installed (" + vr::TemplateStore::global().fileOf(cENGINE_TEMPLATE) + ")");
    return;
  }
  vr::SceneNode* node = vr::instantiate(vr::NodeTemplate(cENGINE_TEMPLATE), nullptr);
  if (!node) {  // the store has logged why
    clFatalStop::mStop(std::string("clGameManager::mCreateEngine: the race engine's template \"") + cENGINE_TEMPLATE +
                       "\" does not load");
    return;
  }
  node->setName(clGameDefs::cPREFAB_ENGINE_NAME);
  // The holder receives the node first; the engine's own link then completes it.
  shell_links::assignWithoutScript(clGameRefs::pEngine, node);
  if (clEngineLink* link = shell_links::find<clEngineLink>(node))
    link->mCompleteHolder(clGameRefs::pEngine);
  else
    clFatalStop::mStop(std::string("clGameManager::mCreateEngine: the template \"") + cENGINE_TEMPLATE +
                       "\" has no race engine behaviour on its root");
}

void clGameManager::mCreateMainMenu() {
  if (clMenuManagerLink* m = menus()) {
    m->RequestMenuIndex(cMENU_MAIN);
    return;
  }
  vr::World* w = vr::World::current();
  // Without a current world the node is null too, and the stop message is the one for a missing
  // node.
  vr::SceneNode* node = w ? w->findByName(cMENU_MANAGER_NODE) : nullptr;
  clMenuManagerLink* link = shell_links::find<clMenuManagerLink>(node);
  if (!link) {
    clFatalStop::mStop(std::string("clGameManager::mCreateMainMenu: ") +
                       (node ? "the node \"MenuManager\" carries no menu manager"
                             : "the start scene has no node \"MenuManager\"") +
                       ", so the menus (\"Menus/SubMenus/\") cannot be shown");
    return;
  }
  // Once registered, the manager is found by menus(), so later calls take the short path above and
  // do not initialise it again.
  shell_links::assignWithoutScript(clGameRefs::pMenuManager, node);
  link->mCompleteHolder(clGameRefs::pMenuManager);
  link->Initialize();
}

void clGameManager::mCreateShop() {
  // Unlike mCreateMainMenu, this registers nothing: without a menu manager the request is dropped.
  if (clMenuManagerLink* m = menus()) m->RequestMenuIndex(cMENU_SHOP);
}

void clGameManager::mHoldersDestroy() {
  if (vr::SceneNode* n = clGameRefs::pEngine.pObject.get()) n->world().destroy(n);
  // Emptied at once although the node lives until the frame ends, so engine() no longer reaches
  // the dying engine.
  clGameRefs::pEngine.mClear();
}

void clGameManager::mStart() {
  mCreateEngine();
  if (!clFatalStop::mStopped()) mCreateMainMenu();
}

// Leaves pPlayWhenReady alone. With pPrgCtrl at Null, onUpdate does nothing until
// mEventEngineReady moves the flow on. The reset steps call this before setting pResetGame to
// Idle, since it writes Null there.
void clGameManager::mInitiate() {
  pTutorial = false;
  pMainMenu = enMenuCtrl::Null;
  pPrgCtrl = enPrgCtrl::Null;
  pStartSeq = enStartSeq::Null;
  pResetGame = enResetGame::Null;
}

void clGameManager::mEventEngineReady() {
  if (pPlayWhenReady) {
    // A reset towards PlayLevel: the race starts as soon as its scene is ready; the start
    // sequence fades the screen in.
    pPlayWhenReady = false;
    // mPlayGame sets pPrgCtrl to Start; without the return below, the main-menu state would
    // overwrite it.
    mPlayGame();
    return;
  }
  pPrgCtrl = enPrgCtrl::MainMenu;
  pMainMenu = enMenuCtrl::FadeIn;
}

void clGameManager::mEventMainMenuBtPlay() {
  // At any other time the menus on screen are not the main menu's to clear: before the race
  // scene is ready, on the game-over menu, during a reset or a paused race, clearing them would
  // leave a screen with no page to go on from.
  if (!mMainMenuInCharge()) return;
  if (clMenuManagerLink* m = menus()) m->RequestClearMenu();
  // pPrgCtrl stays MainMenu so that mMainMenu handles the fade-out step next frame.
  // mMainMenuInCharge is false from here on, so a second press is ignored.
  pMainMenu = enMenuCtrl::FadeOut;
}

void clGameManager::mEventPlayerGameOver() {
  shell_services::adEvaluate();
  // Must be false before the ad reports back, because mShowGameResults returns while a race is
  // running.
  clGameData::pGame.pRunning = false;
  if (clProfileManager* p = clGameRefs::pProfileManager.get()) {
    p->mSetScore(clGameData::pProperties.pPoints);
    p->mAddShopTokens(int64_t(clGameData::pProperties.pTokens));
    p->mSaveData();
  }
  pInterstitialWait = -1;
  // The next onUpdate runs mGameOver, which shows the ad or asks for the menu.
  pPrgCtrl = enPrgCtrl::GameOver;
}

void clGameManager::mShowGameResults() {
  // Idle is set only by mGameOver, just before it shows the ad. The first report or the timeout
  // moves the flow out of Idle through mRequestGameOverMenu, so a later report for the same ad
  // stops here.
  if (pPrgCtrl != enPrgCtrl::Idle || clGameData::pGame.pRunning) return;
  clMenuManagerLink* m = menus();
  if (m && m->mActiveSubMenuIndex() == cMENU_GAME_OVER) return;
  pInterstitialWait = -1;
  mRequestGameOverMenu();
}

// The target is itself a step of the sequence: mGameReset goes FadeOut, ResetData, DestroyObjs and
// then copies pResetTarget into pResetGame. For Shop the values are 2, 3, 4, 6. Clearing
// pPlayWhenReady drops an earlier request to start a race, so only the new target decides what the
// next engine does.
void clGameManager::mStartReset(enResetGame aTarget) {
  pResetGame = enResetGame::FadeOut;
  pResetTarget = aTarget;
  pPrgCtrl = enPrgCtrl::Reset;
  pPlayWhenReady = false;
  pInterstitialWait = -1;
}

void clGameManager::mEventGameOverBtMainMenu() { mStartReset(enResetGame::MainMenu); }
void clGameManager::mEventGameOverBtPlayAgain() { mStartReset(enResetGame::PlayLevel); }
void clGameManager::mEventBtShop() { mStartReset(enResetGame::Shop); }

void clGameManager::mEventBtTutorial() {
  // Only changes the page; the program state is untouched and no reset starts.
  if (clMenuManagerLink* m = menus()) m->RequestMenuIndex(cMENU_TUTORIAL);
}

// Counted for the race only; mEventPlayerGameOver adds the total to the profile.
void clGameManager::mEventPlayerTokens() { clGameData::pProperties.pTokens += 1; }
