#pragma once
// The top-level flow: creates the race engine and the menus, fades between them, starts a race
// from the main menu, books the race's result at its end, shows an interstitial when one is
// due, asks for the game-over menu and tears the race down through the reset sequence. One
// behaviour on the node cloned at boot from "Managers/GameManager"; lives for the whole run.
// Each frame it runs the handler of its program state; the engine, the race director, the
// menus and the ad manager move it on through its event operations.
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"
#include "core/flow_links.h"


class clGameManager : public vr::Behaviour, public clGameFlowLink {
  VR_TYPE(clGameManager, vr::Behaviour)

 public:
  enum class enPrgCtrl : int32_t { Null = 0, Idle = 1, Start = 2, MainMenu = 3, Play = 4, Reset = 5, Victory = 6, GameOver = 7 };
  enum class enStartSeq : int32_t { Null = 0, FadeIn = 1, Enter = 2, PlayerControl = 3 };
  enum class enResetGame : int32_t {
    Null = 0, Idle = 1, FadeOut = 2, ResetData = 3, DestroyObjs = 4, MainMenu = 5, Shop = 6, PlayLevel = 7
  };
  enum class enMenuCtrl : int32_t { Null = 0, FadeIn = 1, Idle = 2, FadeOut = 3 };

  // Longest wait for an interstitial's close report, in unscaled seconds; then the flow goes on.
  static constexpr float cGAMEOVER_TIMEOUT_INTERSTITIAL = 8.0f;
  static constexpr float cGAMEOVER_TIMEOUT_POPMSG = 2.0f;
  // Menu indices of the menu manager.
  static constexpr int32_t cMENU_MAIN = 0;
  static constexpr int32_t cMENU_GAME_OVER = 2;
  static constexpr int32_t cMENU_TUTORIAL = 3;
  static constexpr int32_t cMENU_SHOP = 5;
  // The race engine's template and the name of its clone.
  static constexpr const char* cENGINE_TEMPLATE = "Game/Engine";
  // The start scene's node that carries the menu manager.
  static constexpr const char* cMENU_MANAGER_NODE = "MenuManager";
  // Full-screen fades: depth and durations.
  static constexpr int32_t cFADE_DEPTH = -10;
  static constexpr float cFADE_IN_TIME = 1.0f;
  static constexpr float cFADE_OUT_TIME = 0.5f;

  // ---- creation (a missing template or menu manager stops the game with one log line) ----
  // Resets the race camera and the theme, clones "Game/Engine" as "Engine" at the root and
  // puts it in clGameRefs::pEngine. The engine initialises itself over its next frames.
  void mCreateEngine();
  // Asks the registered menu manager for the main menu, or registers the one on the node
  // "MenuManager" and initialises it (the first time).
  void mCreateMainMenu();
  // Asks the menu manager for the shop page.
  void mCreateShop();
  // Destroys the race engine's node with everything under it (at frame end) and empties pEngine.
  void mHoldersDestroy();
  // mCreateEngine then mCreateMainMenu.
  void mStart();
  // Clears the flow: no tutorial, every control Null.
  void mInitiate();

  // ---- events ----
  // The race scene is ready behind the black screen (the race director, once per engine):
  // fades in on the main menu, or starts the race after a reset towards PlayLevel.
  void mEventEngineReady() override;
  // The main menu's play button: clears the menus and starts the race next frame. Ignored
  // unless the main menu is in charge.
  void mEventMainMenuBtPlay() override;
  bool mMainMenuInCharge() const override {
    return pPrgCtrl == enPrgCtrl::MainMenu && (pMainMenu == enMenuCtrl::FadeIn || pMainMenu == enMenuCtrl::Idle);
  }
  // The race engine, once, when the race has ended: books points and money, saves the profile.
  void mEventPlayerGameOver() override;
  // The ad manager, when an interstitial has closed or could not be shown: asks for the
  // game-over menu if the flow is waiting for the ad; ignored at any other time.
  void mShowGameResults();
  // Reset sequences towards the main menu, a new race, the shop.
  void mEventGameOverBtMainMenu() override;
  void mEventGameOverBtPlayAgain() override;
  void mEventBtShop() override;
  void mEventBtTutorial();
  // One more token for the race.
  void mEventPlayerTokens();
  void mEventPlayerPoints() {}

  // ---- state (tests, the debug console) ----
  enPrgCtrl mPrgCtrl() const { return pPrgCtrl; }
  enStartSeq mStartSeq() const { return pStartSeq; }
  enResetGame mResetGame() const { return pResetGame; }
  enResetGame mResetTarget() const { return pResetTarget; }
  enMenuCtrl mMainMenuCtrl() const { return pMainMenu; }
  bool mTutorial() const { return pTutorial; }
  bool mEnabledFlag() const { return pEnabled; }
  // Waiting for an interstitial's close report.
  bool mWaitingForInterstitial() const { return pInterstitialWait >= 0; }

  static void declare(vr::TypeBuilder<clGameManager>& t);

 protected:
  // Registers itself in clGameRefs::pGameManager, pPrgCtrl Null, enabled.
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  void mMainMenu();
  void mPlayGame();
  void mStartSequence();
  void mGameOver();
  void mInterstitialWait();
  void mRequestGameOverMenu();
  void mVictory();
  void mGameReset();
  void mStartReset(enResetGame aTarget);

  clEngineLink* engine() const;
  clMenuManagerLink* menus() const;

  bool pEnabled = false;
  enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
  enStartSeq pStartSeq = enStartSeq::Null;
  enResetGame pResetGame = enResetGame::Null;
  enResetGame pResetTarget = enResetGame::Null;
  enMenuCtrl pMainMenu = enMenuCtrl::Null;
  bool pTutorial = false;
  // A reset towards PlayLevel built a new engine: start the race at its ready signal.
  bool pPlayWhenReady = false;
  // Unscaled seconds spent waiting for the interstitial's close; -1 when not waiting.
  float pInterstitialWait = -1;
};
