/*
 * Runs the menu pages as a small state machine stepped once per frame. Calls and notifications
 * only write a one-slot page request or a clear flag; the update step reads them, so a page is
 * never swapped in the middle of a caller's work. From idle, a page on screen is sent out first
 * and replaced a frame later, while an empty screen gets its page directly. Outgoing pages move to
 * a separate list that counts down beside the state machine, so old and new pages overlap for a
 * while.
 */
#include "menus/menu_manager.h"

#include <string>

#include "menus/popup_manager.h"
#include "menus/sub_menu.h"
#include "ui/menu_support.h"
#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "services/news_manager.h"
#include "core/game_refs.h"
#include "core/notification_center.h"
#include "core/notification_names.h"

namespace {
using N = clNotificationNames;
constexpr const char* kNTF_GO_PREVIOUS = N::NTF_GO_PREVIOUS;
constexpr const char* kNTF_GO_MAIN_MENU = N::NTF_GO_MAIN_MENU;
constexpr const char* kNTF_NEWSFEED_RESULT = N::NTF_NEWSFEED_RESULT;
// Menu time left below this counts as elapsed (float sums of frame steps fall just short).
constexpr float kTimeEpsilon = 1e-4f;
}  // namespace

void clMenuManager::declare(vr::TypeBuilder<clMenuManager>& t) {
  // The share handlers at the end are bound by name only; unlike the three notifications, onCreate
  // adds no observer for them.
  t.field<&clMenuManager::initializationMenuIndex>("initializationMenuIndex")
      .field<&clMenuManager::pSubMenus>("pSubMenus")
      .field<&clMenuManager::SubMenuShadowPrefab>("SubMenuShadowPrefab")
      .field<&clMenuManager::pPopupManager>("pPopupManager")
      .field<&clMenuManager::pMenuCameraObject>("pMenuCameraObject")
      .handler<&clMenuManager::NTF_GO_PREVIOUS>(kNTF_GO_PREVIOUS)
      .handler<&clMenuManager::NTF_GO_MAIN_MENU>(kNTF_GO_MAIN_MENU)
      .handler<&clMenuManager::NTF_NEWSFEED_RESULT>(kNTF_NEWSFEED_RESULT)
      .handler<&clMenuManager::IOS_MSG_SHARE_COMPLETED>("IOS_MSG_SHARE_COMPLETED")
      .handler<&clMenuManager::IOS_MSG_SHARE_FAILED>("IOS_MSG_SHARE_FAILED");
}

void clMenuManager::onCreate() {
  instance = this;
  // Room for a few outgoing pages at once, so quick switching does not allocate during play.
  retiring.reserve(4);
  clNotificationCenter::AddObserver(this, kNTF_GO_PREVIOUS);
  clNotificationCenter::AddObserver(this, kNTF_GO_MAIN_MENU);
  clNotificationCenter::AddObserver(this, kNTF_NEWSFEED_RESULT);
}

void clMenuManager::onDestroy() {
  clNotificationCenter::RemoveObserver(this, kNTF_GO_PREVIOUS);
  clNotificationCenter::RemoveObserver(this, kNTF_GO_MAIN_MENU);
  clNotificationCenter::RemoveObserver(this, kNTF_NEWSFEED_RESULT);
  // A newer manager may have taken over the reference already; only the current holder clears it.
  if (instance.get() == this) instance = {};
}

void clMenuManager::Initialize() {
  if (pCurrentState != STATE::NOT_INITIALIZED) {
    vr::logLine("WARNING: clMenuManager::Initialize: already initialized; call ignored");
    return;
  }
  if (!pPopupManager) vr::logLine("ERROR: PopupManager not assigned!");
  for (const std::string& name : pSubMenus)
    if (name.empty()) vr::logLine("ERROR: Sub menu not assigned. Check the submenus array on the MenuManager prefab.");
  // Only arms the machine: the popup manager and the first page are handled in the next update.
  pCurrentState = STATE::INITIALIZE;
}

void clMenuManager::RequestMenuIndex(int32_t aMenuIdx) {
  if (aMenuIdx < 0 || size_t(aMenuIdx) >= pSubMenus.size()) {
    vr::logLine("WARNING: clMenuManager::RequestMenuIndex: no page with index " + std::to_string(aMenuIdx) +
                " (" + std::to_string(pSubMenus.size()) + " pages); request refused");
    return;
  }
  // OFFLINE is not stepped by onUpdate, so without this the request would never be served.
  if (pCurrentState == STATE::OFFLINE) pCurrentState = STATE::IDLE;
  // There is a single slot, so a later request replaces one that has not been served yet.
  requestedMenuIndexBuffer = aMenuIdx;
  requestedClearMenus = false;
}

// The page request is left in its slot; the step that carries out the clear decides what happens
// to it.
void clMenuManager::RequestClearMenu() { requestedClearMenus = true; }

void clMenuManager::onUpdate() {
  // Runs before the state step and in every state, so pages still go after a clear, and a page
  // retired this frame starts its countdown on the next one.
  mStepRetiring();
  switch (pCurrentState) {
    case STATE::INITIALIZE:
      if (clPopupManager* p = pPopupManager.get()) p->Initialize();
      activeSubMenuIndex = previousSubMenuIndex = SUB_IDX_NONE;
      requestedClearMenus = false;
      // Overwrites any request made before this step, so the authored start page comes first.
      requestedMenuIndexBuffer = initializationMenuIndex;
      pCurrentState = STATE::IDLE;
      break;
    case STATE::IDLE:
      mStepIdle();
      break;
    case STATE::TRANSITION_OUT:
      mStepTransitionOut();
      break;
    case STATE::TRANSITION_IN:
      mStepTransitionIn();
      break;
    default:  // NOT_INITIALIZED, OFFLINE, WAITING: nothing until a call moves the machine
      break;
  }
}

void clMenuManager::mStepIdle() {
  const bool pageOnScreen = activeSubMenuIndex != SUB_IDX_NONE;
  // With nothing to clear only the flag is dropped. A page request still in the slot is served on
  // the next frame.
  if (requestedClearMenus && !pageOnScreen) {
    requestedClearMenus = false;
  } else if (requestedClearMenus) {
    mSendOutPage("Request to clear menu has failed beacuse there is no submenu object instantiated!");
    pCurrentState = STATE::TRANSITION_OUT;
  } else if (requestedMenuIndexBuffer == SUB_IDX_NONE) {
    // nothing asked for
  } else if (requestedMenuIndexBuffer == activeSubMenuIndex) {
    // The page asked for is already on screen; it is kept as it is, not rebuilt.
    requestedMenuIndexBuffer = SUB_IDX_NONE;
  } else if (!pageOnScreen) {
    const int32_t want = requestedMenuIndexBuffer;
    vr::SceneNode* page = mLoadPage(want);
    if (!page) {
      // Dropped, not retried: a template that failed to load fails the same way next frame.
      vr::logLine("Unable to instantiate requested sub menu with index: " + std::to_string(want));
      requestedMenuIndexBuffer = SUB_IDX_NONE;
      return;
    }
    mShowPage(page, want, "Unable to retrieve subMenu component from subMenu prefab: ");
    pCurrentState = STATE::TRANSITION_IN;
  } else {
    // The request stays in the slot, since the next step reads its target from there. A newer
    // request arriving in between therefore changes which page comes in.
    mSendOutPage("ERROR: failed to transition out the current subMenu because it's null!");
    pCurrentState = STATE::TRANSITION_OUT;
  }
}

void clMenuManager::mStepTransitionOut() {
  // Taken before the active index changes: both the fallback below and the go-previous message
  // depend on it.
  previousSubMenuIndex = activeSubMenuIndex;
  // Must come before mShowPage, which overwrites the node reference; the old page would then never
  // be destroyed.
  mRetirePage();
  if (requestedClearMenus) {
    requestedClearMenus = false;
    requestedMenuIndexBuffer = SUB_IDX_NONE;  // a clear wins over a switch still pending
    activeSubMenuIndex = SUB_IDX_NONE;
    pCurrentState = STATE::OFFLINE;
    return;
  }
  // This can equal the page just retired, if it was asked for again after being sent out; a fresh
  // copy is then created.
  int32_t want = requestedMenuIndexBuffer;
  vr::SceneNode* page = mLoadPage(want);
  if (!page) {
    vr::logLine("Unable to transition in requested sub menu with index: " + std::to_string(want));
    // The old page is already going: show the main menu once instead (or, when the main menu
    // was the page that failed, the page that was just on screen), so the screen is never
    // left without a page and without a way on.
    const int32_t fallback = want != SUB_IDX_MAIN_MENU ? SUB_IDX_MAIN_MENU : previousSubMenuIndex;
    // If page 5 fails while leaving page 1, page 0 is tried; if page 0 fails while leaving page 1,
    // page 1 is created again. A fallback equal to the failed page is not tried a second time.
    if (fallback != SUB_IDX_NONE && fallback != want) page = mLoadPage(fallback);
    if (!page) {
      vr::logLine("ERROR: clMenuManager: no page could be shown after page " + std::to_string(want) +
                  " failed to load; waiting for the next request");
      activeSubMenuIndex = SUB_IDX_NONE;
      requestedMenuIndexBuffer = SUB_IDX_NONE;
      pCurrentState = STATE::IDLE;
      return;
    }
    vr::logLine("WARNING: clMenuManager: showing page " + std::to_string(fallback) + " instead of page " +
                std::to_string(want) + ", which did not load");
    requestedMenuIndexBuffer = SUB_IDX_NONE;  // the failed request is dropped
    want = fallback;
  }
  mShowPage(page, want, "ERROR: unable to retrieve submenu component class: ");
  pCurrentState = STATE::TRANSITION_IN;
}

void clMenuManager::mStepTransitionIn() {
  // The page created by the swap is the one on screen; a request that came in since stays in
  // the slot and is served from IDLE.
  activeSubMenuIndex = loadedMenuIndex;
  // Only a request for this same page is finished. If page 2 settles while the slot holds 5, the 5
  // stays and the next idle step starts that switch.
  if (requestedMenuIndexBuffer == loadedMenuIndex) requestedMenuIndexBuffer = SUB_IDX_NONE;
  pCurrentState = STATE::IDLE;
}

vr::SceneNode* clMenuManager::mLoadPage(int32_t aIdx) {
  // The sign is checked before the cast, as -1 would turn into a huge size_t. Unassigned (empty)
  // names count as pages that do not load.
  if (aIdx < 0 || size_t(aIdx) >= pSubMenus.size() || pSubMenus[size_t(aIdx)].empty()) return nullptr;
  return vr::instantiate(vr::NodeTemplate(cPREFAB_SUB_MENUS_PATH + pSubMenus[size_t(aIdx)]), &node());
}

void clMenuManager::mShowPage(vr::SceneNode* aPage, int32_t aIdx, const char* aNoPageLog) {
  loadedMenuIndex = aIdx;
  // Stored even when the page object is missing, so that the node can still be retired later.
  pSubMenuNode = aPage;
  pSubMenu = aPage->getComponent<clSubMenu>();
  if (clSubMenu* s = pSubMenu.get()) {
    s->SpringInComponents();
    s->RegisterObservers();
  } else {
    vr::logLine(aNoPageLog + aPage->name());
  }
}

void clMenuManager::mSendOutPage(const char* aNoPageLog) {
  if (clSubMenu* s = pSubMenu.get()) {
    s->SpringOutComponents();
    s->UnRegisterObservers();
  } else {
    vr::logLine(aNoPageLog);
  }
}

void clMenuManager::mRetirePage() {
  // Also a copy without a page object goes: it would otherwise stay on screen for good.
  if (pSubMenuNode) retiring.push_back({pSubMenuNode, TIME_TO_DELETE_OLD_SUB_MENU_DELAY});
  // Cleared at once, so the accessors stop returning the outgoing page although its node lives on
  // until the countdown ends.
  pSubMenu = {};
  pSubMenuNode = {};
}

void clMenuManager::mStepRetiring() {
  if (retiring.empty()) return;
  const float dt = clMenuSupport::frameStep();
  // Compacts the list in place: keep never gets ahead of the entry being read, so surviving
  // entries move down in order without overwriting unread ones.
  size_t keep = 0;
  for (Retiring& r : retiring) {
    vr::SceneNode* n = r.node.get();
    // The node was already destroyed elsewhere; its entry is simply not carried over.
    if (!n) continue;
    r.left -= dt;
    // With steps of 0.1, the fifth brings 0.5 down to about 0, and the margin makes it count as
    // elapsed even if rounding leaves a tiny rest.
    if (r.left <= kTimeEpsilon) {
      n->world().destroy(n);
      continue;
    }
    retiring[keep++] = r;
  }
  retiring.resize(keep);
}

// Until a first page has left the screen the previous index is -1, which RequestMenuIndex logs and
// refuses. Going back twice alternates between two pages, because each switch records the page it
// leaves.
void clMenuManager::NTF_GO_PREVIOUS() { RequestMenuIndex(previousSubMenuIndex); }

void clMenuManager::NTF_GO_MAIN_MENU() { RequestMenuIndex(SUB_IDX_MAIN_MENU); }

void clMenuManager::NTF_NEWSFEED_RESULT(const clNotification& aNote) {
  // Only a result of 0 opens the store; a notification without data or with another result is
  // ignored.
  if (!aNote.pData || aNote.pData->getInt("result") != 0) return;
  const clNewsManager* news = clGameRefs::pNewsManager.get();
  if (!news) {
    vr::logLine("WARNING: clMenuManager::NTF_NEWSFEED_RESULT: no news manager; the store page is not opened");
    return;
  }
  news->mOpenStore();
}

// Reposts the share result as a game notification, so listeners need not know the native entry
// point; the message text is dropped.
void clMenuManager::IOS_MSG_SHARE_COMPLETED(const std::string&) {
  clNotificationCenter::PostNotification(this, N::NTF_HIGH_SCORE_SHARE_COMPLETE);
}

void clMenuManager::IOS_MSG_SHARE_FAILED(const std::string&) {
  clNotificationCenter::PostNotification(this, N::NTF_HIGH_SCORE_SHARE_FAILED);
}
