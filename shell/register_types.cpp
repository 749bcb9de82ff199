/*
 * Fills the global type registry with the ten component types of the shell. A new shell component
 * that templates are to carry needs its own add line here.
 */
#include "shell/register_types.h"

#include "platform/templates/type_registry.h"
#include "shell/game_manager.h"
#include "shell/loader.h"
#include "shell/core/notification_center.h"
#include "shell/core/playfield.h"
#include "shell/core/scene_markers.h"
#include "shell/screen_fader.h"
#include "shell/splash_loader.h"

void registerShellTypes() {
  auto& r = vr::TypeRegistry::global();
  r.add<clNotificationCenter>();
  r.add<clPlayfield>();
  r.add<clDEBUG_DisableOnAwake>();
  r.add<clMetadata>();
  r.add<clStoreAtlasContainer>();
  r.add<clScreenFader>();
  r.add<clLoader>();
  r.add<clSplashLoader>();
  r.add<clSplashScreen>();
  r.add<clGameManager>();
}
