/*
 * Adds the core component types first and then the shell's five to the one global registry, which
 * templates rely on when they load.
 */
#include "shell/register_types.h"

#include "core/register_types.h"
#include "platform/templates/type_registry.h"
#include "shell/game_manager.h"
#include "shell/loader.h"
#include "shell/screen_fader.h"
#include "shell/splash_loader.h"

void registerShellTypes() {
  registerCoreTypes();
  auto& r = vr::TypeRegistry::global();
  r.add<clScreenFader>();
  r.add<clLoader>();
  r.add<clSplashLoader>();
  r.add<clSplashScreen>();
  r.add<clGameManager>();
}
