#include "progress/progress_statics.h"

#include "core/session_statics.h"
#include "core/core_statics.h"
#include "progress/idle_manager.h"

void registerProgressStatics() {
  registerCoreStatics();  // and the layers below
  // The idle levels are read from the profile once per run of the application.
  clSessionStatics::mRegister("clIdleManager", enStaticsLife::Process, [] {
    clIdleManager::instance = {};
    clIdleManager::idleSystemInitialized = false;
  });
}
