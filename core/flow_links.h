#pragma once
// What the game manager asks of the race engine, the menu manager, the race camera and the
// theme manager. Their classes live in the race and menu folders and implement these links
// next to their behaviour base (class clEngine : public vr::Behaviour, public clEngineLink);
// the game manager finds a link on the node it cloned or found, so the shell needs none of
// their headers.
#include <cstdint>

#include "platform/scene/scene_node.h"
#include "core/generic_holder.h"

class clEngine;
class clMenuManager;

// The race engine on the node cloned from "Game/Engine".
class clEngineLink {
 public:
  virtual ~clEngineLink() = default;
  // Sets the engine's pEnabled. The start sequence enables it as the race begins.
  virtual void mEnabled(bool aEnabled) = 0;
  // Makes the race live (the start sequence's last step).
  virtual void mGameBegin() = 0;
  // The class-wide tutorialModeActive: the game-over menu is skipped while it is set.
  virtual bool mTutorialModeActive() const = 0;
  // Called right after the game manager has put the engine's node into clGameRefs::pEngine;
  // the engine sets the holder's pScript to itself (only it knows its complete class).
  virtual void mCompleteHolder(clGenericHolder<clEngine>& aHolder) { (void)aHolder; }
};

// The game manager (clGameRefs::pGameManager), as the race reaches it.
class clGameFlowLink {
 public:
  virtual ~clGameFlowLink() = default;
  // The race scene is ready behind the menu (the race director, once per engine).
  virtual void mEventEngineReady() = 0;
  // The race has ended (the race engine, once per engine).
  virtual void mEventPlayerGameOver() = 0;
  // The game-over page's menu and try-again buttons: back to the main menu through the reset.
  virtual void mEventGameOverBtMainMenu() {}
  // The tutorial page's go button: a new race through the reset.
  virtual void mEventGameOverBtPlayAgain() {}
  // The game-over page's shop button: to the shop through the reset.
  virtual void mEventBtShop() {}
  // The main menu's play button (the main-menu page).
  virtual void mEventMainMenuBtPlay() {}
  // The race scene is ready and the flow waits on the main menu for play: only then does a
  // press of play start a race instead of only clearing the menus.
  virtual bool mMainMenuInCharge() const { return false; }
};

// The menu manager on the start scene's node "MenuManager".
class clMenuManagerLink {
 public:
  virtual ~clMenuManagerLink() = default;
  // Checks the configuration and arms the page machine; once, the first time a menu is wanted.
  virtual void Initialize() = 0;
  // Asks for a page: 0 main menu, 2 game over, 3 tutorial, 5 shop.
  virtual void RequestMenuIndex(int32_t aMenuIdx) = 0;
  // Asks for every page to go.
  virtual void RequestClearMenu() = 0;
  // The page on screen (activeSubMenuIndex), -1 for none.
  virtual int32_t mActiveSubMenuIndex() const = 0;
  // As for the engine: sets clGameRefs::pMenuManager's pScript.
  virtual void mCompleteHolder(clGenericHolder<clMenuManager>& aHolder) { (void)aHolder; }
};

// The race camera on the node "MainCamera" (clGameRefs::pMainCamera).
class clRaceCameraLink {
 public:
  virtual ~clRaceCameraLink() = default;
  // Back to the default pose and the puppet state, before each new race engine.
  virtual void ResetForNewRound() = 0;
};

// The theme manager, one in the scene.
class clThemeLink {
 public:
  virtual ~clThemeLink() = default;
  // Applies the default theme, before each new race engine.
  virtual void SetDefaultTheme() = 0;
};

namespace shell_links {
// The registered game manager as its link, or null before boot created it.
clGameFlowLink* gameFlow();
// The first live component of `aNode` that implements link L, or null (also for a null node).
template <class L>
L* find(const vr::SceneNode* aNode) {
  if (!aNode || aNode->isDestroying()) return nullptr;
  for (size_t i = 0; i < aNode->componentCount(); ++i) {
    vr::Component* c = aNode->component(i);
    if (c->isDestroying()) continue;
    if (L* l = dynamic_cast<L*>(c)) return l;
  }
  return nullptr;
}
// The first live component implementing L anywhere below `aNode` (itself included), depth first.
template <class L>
L* findBelow(const vr::SceneNode* aNode) {
  if (L* l = find<L>(aNode)) return l;
  if (!aNode || aNode->isDestroying()) return nullptr;
  for (const vr::SceneNode* c : aNode->children())
    if (L* l = findBelow<L>(c)) return l;
  return nullptr;
}
// Fills a holder over `aNode` except its pScript, which needs T's complete class.
template <class T>
void assignWithoutScript(clGenericHolder<T>& aHolder, vr::SceneNode* aNode) {
  aHolder.mClear();
  aHolder.pObject = aNode;
  aHolder.pTransform = aNode;
  if (!aNode) return;
  aHolder.pMeshRender = aNode->getComponent<vr::MeshRenderer>();
  aHolder.pAnimation = shell_detail::findComponentOfType(*aNode, shell_detail::cANIMATION_TYPE);
}
}  // namespace shell_links
