/*
 * Adds the menu pages, the popups and their managers to the global type registry in one call. In
 * the list clSubMenu and clPopup stand before the classes built on them, and each dialog box after
 * the one it extends. The last statement gives the ads cover a plain function pointer (the unary
 * plus converts the lambda), so the tall-screen flag is read at each call, not copied at start-up.
 */
#include "menus/register_types.h"

#include "menus/menu_camera.h"
#include "menus/menu_manager.h"
#include "menus/popup_manager.h"
#include "menus/popups.h"
#include "menus/sub_debug_console.h"
#include "menus/sub_game_over.h"
#include "menus/sub_main.h"
#include "menus/sub_menu.h"
#include "menus/sub_options.h"
#include "menus/sub_pause.h"
#include "menus/sub_missions.h"
#include "menus/sub_shop.h"
#include "menus/sub_simple_page.h"
#include "menus/menus_statics.h"
#include "services/ads_cover.h"
#include "platform/templates/type_registry.h"

void registerMenuTypes() {
  registerMenusStatics();
  vr::TypeRegistry& r = vr::TypeRegistry::global();
  r.add<clMenuManager>();
  r.add<clSubMenu>();
  r.add<clSubMain>();
  r.add<clMenuCamera>();
  r.add<clPopupManager>();
  r.add<clPopup>();
  r.add<clPopupOk>();
  r.add<clPopupYesNo>();
  r.add<clPopupYesNoCancel>();
  r.add<clPopupNoButtons>();
  r.add<clPopupDebugFeatures>();
  r.add<clPopupOfflineEarnings>();
  r.add<clLocLabel>();
  r.add<clSubOptions>();
  r.add<clSubDebugConsole>();
  r.add<clSubPause>();
  r.add<clSubSimplePage>();
  r.add<clSubShop>();
  r.add<clSubMissions>();
  r.add<clSubGameOver>();
  registerNewsMenuTypes();
  registerTutorialMenuTypes();
  // The cover under the banner moves down on a tall screen, as the menu camera found it.
  clAdsCover::pIsTallScreen = +[] { return clMenuCamera::isIphoneX; };
}
