/*
 * Registers the progress statics first, then the four component types; a further component needs
 * its own add line here before a template can use it.
 */
#include "progress/register_types.h"

#include "platform/templates/type_registry.h"
#include "progress/idle_manager.h"
#include "progress/missions.h"
#include "progress/profile_manager.h"
#include "progress/shop_catalogue.h"
#include "progress/progress_statics.h"

void registerProgressTypes() {
  registerProgressStatics();
  vr::TypeRegistry::global().add<clProfileManager>();
  vr::TypeRegistry::global().add<clIdleManager>();
  vr::TypeRegistry::global().add<clShopCatalogue>();
  vr::TypeRegistry::global().add<clMissionTable>();
}
