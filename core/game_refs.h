#pragma once
// The registry of managers: how any part of the game reaches the manager singletons. Plain
// static fields, empty until their owner fills them; handles read as none once the target
// is destroyed.
#include "platform/scene/handle.h"
#include "core/generic_holder.h"

class clMainCamera;
class clMenuCamera;
class clMenuManager;
class clSoundManager;
class clProfileManager;
class clAdManager;
class clNewsManager;
class clPlayfield;
class clGameManager;
class clEngine;

struct clGameRefs {
  static inline clGenericHolder<clMainCamera> pMainCamera;   // the race camera, at its creation
  static inline clGenericHolder<clMenuCamera> pMenuCamera;   // the menu camera, at its creation
  static inline clGenericHolder<clMenuManager> pMenuManager; // game manager's mCreateMainMenu
  static inline vr::Ref<clSoundManager> pSoundManager;       // boot loader
  static inline vr::Ref<clProfileManager> pProfileManager;   // boot loader
  static inline vr::Ref<clAdManager> pAdManager;             // boot loader
  static inline vr::Ref<clNewsManager> pNewsManager;         // boot loader, when the feed address is set
  static inline vr::Ref<clPlayfield> pPlayfield;             // boot loader
  static inline vr::Ref<clGameManager> pGameManager;         // boot loader and the manager itself
  static inline clGenericHolder<clEngine> pEngine;           // mCreateEngine; emptied by mHoldersDestroy

  // Empties every field. Handles are only meaningful within one world: call this when a
  // world ends (shutdown, between tests) so that none of them resolves in the next one.
  static void mClear() {
    pMainCamera.mClear();
    pMenuCamera.mClear();
    pMenuManager.mClear();
    pSoundManager = {};
    pProfileManager = {};
    pAdManager = {};
    pNewsManager = {};
    pPlayfield = {};
    pGameManager = {};
    pEngine.mClear();
  }
};
