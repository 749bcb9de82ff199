#pragma once
// The menu manager on the start scene's node "MenuManager": shows one full-screen page at a
// time, created from "Menus/SubMenus/" + pSubMenus[index]. A switch takes three frames (the
// old page springs out and stops listening; the new page is created and springs in; the new
// page is recorded as on screen) and the old page is destroyed half a second after the swap.
// It owns and initialises the popup manager and relays the share service's results.
//
// Load failures: a page whose template does not load is logged once and the request dropped;
// when that happens in the middle of a switch (the old page is already going), the main menu
// is shown instead, or, when the main menu itself failed, the page that was just going. Only
// when that fallback fails too does the screen stay without a page (logged); any later request
// is served normally.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "core/flow_links.h"

namespace vr {
class Camera;
template <class T>
class TypeBuilder;
}  // namespace vr
class clNotification;
class clPopupManager;
class clSubMenu;

class clMenuManager : public vr::Behaviour, public clMenuManagerLink {
  VR_TYPE(clMenuManager, vr::Behaviour)

 public:
  enum class STATE : int32_t {
    NOT_INITIALIZED = 0,
    INITIALIZE = 1,
    IDLE = 2,
    TRANSITION_OUT = 3,
    TRANSITION_IN = 4,
    OFFLINE = 5,  // no page after a clear
    WAITING = 6,  // declared; no behaviour
  };

  static constexpr const char* cPREFAB_SUB_MENUS_PATH = "Menus/SubMenus/";
  static constexpr float TIME_TO_DELETE_OLD_SUB_MENU_DELAY = 0.5f;
  static constexpr float cSUB_MENU_SHADOW_DEPTH = 10.f;  // units behind the page

  static constexpr int32_t SUB_IDX_NONE = -1;
  static constexpr int32_t SUB_IDX_MAIN_MENU = 0;
  static constexpr int32_t SUB_IDX_OPTIONS = 1;
  static constexpr int32_t SUB_IDX_GAME_OVER = 2;
  static constexpr int32_t SUB_IDX_TUTORIAL = 3;
  static constexpr int32_t SUB_IDX_PAUSE = 4;
  static constexpr int32_t SUB_IDX_SHOP = 5;
  static constexpr int32_t SUB_IDX_MISSIONS = 6;

  static void declare(vr::TypeBuilder<clMenuManager>& t);

  // The live manager (the last one created), or null.
  static clMenuManager* GetInstance() { return instance.get(); }
  static inline vr::Ref<clMenuManager> instance;

  // ---- authored ----
  int32_t initializationMenuIndex = SUB_IDX_MAIN_MENU;
  std::vector<std::string> pSubMenus;
  vr::NodeTemplate SubMenuShadowPrefab;
  vr::Ref<clPopupManager> pPopupManager;
  vr::Ref<vr::Camera> pMenuCameraObject;

  // Reports configuration problems and arms the page machine (it starts next frame).
  void Initialize() override;
  // Asks for page `aMenuIdx` (leaving OFFLINE, cancelling a pending clear). An index with no
  // page is logged and refused.
  void RequestMenuIndex(int32_t aMenuIdx) override;
  // Asks for the page on screen to go.
  void RequestClearMenu() override;
  // No switch is under way (IDLE or OFFLINE).
  bool IsMenuIdle() const { return pCurrentState == STATE::IDLE || pCurrentState == STATE::OFFLINE; }
  int32_t mActiveSubMenuIndex() const override { return activeSubMenuIndex; }
  void mCompleteHolder(clGenericHolder<clMenuManager>& aHolder) override { aHolder.pScript = this; }

  STATE mState() const { return pCurrentState; }
  int32_t mPreviousSubMenuIndex() const { return previousSubMenuIndex; }
  // The page object on screen, or null.
  clSubMenu* mSubMenu() const { return pSubMenu.get(); }
  // The node of the page on screen (also for a template without a page object), or null.
  vr::SceneNode* mSubMenuNode() const { return pSubMenuNode.get(); }

  // ---- message handlers and native entry points ----
  void NTF_GO_PREVIOUS();
  void NTF_GO_MAIN_MENU();
  void NTF_NEWSFEED_RESULT(const clNotification& aNote);
  void IOS_MSG_SHARE_COMPLETED(const std::string& aMsg);
  void IOS_MSG_SHARE_FAILED(const std::string& aMsg);

 protected:
  void onCreate() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  void mStepIdle();
  void mStepTransitionOut();
  void mStepTransitionIn();
  // Creates page `aIdx` under this node: null (nothing created) when its template does not load.
  vr::SceneNode* mLoadPage(int32_t aIdx);
  // Makes `aPage` the page object on screen and starts it (in, then observers).
  void mShowPage(vr::SceneNode* aPage, int32_t aIdx, const char* aNoPageLog);
  // The page on screen starts going (out, then observers off).
  void mSendOutPage(const char* aNoPageLog);
  // The outgoing page is destroyed TIME_TO_DELETE_OLD_SUB_MENU_DELAY later (menu time, so also
  // while the race is paused).
  void mRetirePage();
  void mStepRetiring();

  STATE pCurrentState = STATE::NOT_INITIALIZED;
  int32_t activeSubMenuIndex = SUB_IDX_NONE;
  int32_t previousSubMenuIndex = SUB_IDX_NONE;
  vr::Ref<clSubMenu> pSubMenu;
  vr::NodeRef pSubMenuNode;
  int32_t requestedMenuIndexBuffer = SUB_IDX_NONE;
  bool requestedClearMenus = false;
  int32_t loadedMenuIndex = SUB_IDX_NONE;  // page created by the last swap, recorded at the settle
  struct Retiring {
    vr::NodeRef node;
    float left;
  };
  std::vector<Retiring> retiring;
};
