/*
 * Adds the seven component types of the race interface to the global type registry, after those of
 * the toolkit, so that one call makes both sets known before the overlay's templates are used.
 */
#include "ui/register_toolkit_types.h"
#include "platform/templates/type_registry.h"
#include "race/interface/best_score_locator.h"
#include "race/interface/go_to_reload.h"
#include "race/interface/hud.h"
#include "race/interface/interface.h"
#include "race/interface/pause_control.h"
#include "race/interface/profit_informer.h"
#include "race/register_types.h"

void registerInterfaceTypes() {
  // The overlay's templates use the toolkit's components.
  registerToolkitTypes();
  auto& r = vr::TypeRegistry::global();
  r.add<clInterface>();
  r.add<clGoToReload>();
  r.add<clHUD>();
  r.add<clProfitInformer>();
  r.add<clProfitInformerElement>();
  r.add<clBestScoreLocator>();
  r.add<clPauseControl>();
}
