#include "menus/menus_statics.h"

#include "core/session_statics.h"
#include "race/race_statics.h"
#include "menus/menu_camera.h"
#include "menus/popups.h"
#include "menus/sub_debug_console.h"
#include "menus/sub_main.h"

void registerMenusStatics() {
  registerRaceStatics();  // and the layers below
  using L = enStaticsLife;
  // The main page's tab and slide-in flag survive the page; the idle data is read and the news
  // box offered once per run; the debug console's toggles and the tall-screen answer last the
  // run too.
  clSessionStatics::mRegister("clSubMain", L::Process, [] {
    clSubMain::activeTab = 0;
    clSubMain::imediateSpringIn = false;
    clSubMain::idleDataLoaded = false;
    clSubMain::newsOffered = false;
  });
  clSessionStatics::mRegister("clSubDebugConsole", L::Process, [] { clSubDebugConsole::mResetStatics(); });
  clSessionStatics::mRegister("clPopupOfflineEarnings", L::Process,
                              [] { clPopupOfflineEarnings::offlineEarningsBaseAmount = 0; });
  clSessionStatics::mRegister("clMenuCamera", L::Process, [] { clMenuCamera::isIphoneX = false; });
}
