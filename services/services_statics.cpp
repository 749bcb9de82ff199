/*
 * Gives clSessionStatics a named reset for each of this layer's statics, after the lower layers
 * have registered theirs. Each reset here puts back a default and is registered with the Process
 * lifetime.
 */
#include "services/services_statics.h"

#include "core/session_statics.h"
#include "progress/progress_statics.h"
#include "services/dev_tools/dev_settings.h"
#include "services/dev_tools/store_screenshots.h"
#include "services/dev_tools/texture_scale.h"
#include "services/game_center.h"
#include "services/service_settings.h"

void registerServicesStatics() {
  registerProgressStatics();  // and the layers below
  using L = enStaticsLife;
  // The command line's settings, the sign-in and the development counters last the run.
  clSessionStatics::mRegister("clServiceSettings", L::Process, [] { clServiceSettings::mReset(); });
  // The lambda captures nothing and touches only a static, so it can run long after this function
  // has returned.
  clSessionStatics::mRegister("clGameCenterWrapper", L::Process, [] { clGameCenterWrapper::signedIn = false; });
  clSessionStatics::mRegister("clTakeStoreScreenshots", L::Process,
                              [] { clTakeStoreScreenshots::DEBUG_storeScreenshotID = 0; });
  clSessionStatics::mRegister("clDevToolSettings", L::Process, [] { clDevToolSettings::mReset(); });
  clSessionStatics::mRegister("clTextureScale", L::Process, [] { clTextureScale::debugWorkerLimit = -1; });
}
