#include "core/core_statics.h"

#include "core/fatal_stop.h"
#include "core/game_data.h"
#include "core/game_refs.h"
#include "core/session_statics.h"

void registerCoreStatics() {
  using L = enStaticsLife;
  // The game manager empties the run values itself (clGameData::mReset, before each race and
  // on each return to the menus); the rest of the shared data is set at boot and kept.
  clSessionStatics::mRegister("clGameData", L::Process, [] { clGameData::mRestoreDefaults(); });
  // The boot loader's managers live as long as the process; the engine's holder is emptied by
  // the game manager itself when it destroys the race.
  clSessionStatics::mRegister("clGameRefs", L::Process, [] { clGameRefs::mClear(); });
  clSessionStatics::mRegister("clFatalStop", L::Process, [] { clFatalStop::mClear(); });
}
