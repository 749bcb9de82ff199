/*
 * Adds the two developer components to the global type registry; no instance is made here.
 */
#include "platform/templates/type_registry.h"
#include "services/dev_tools/fps_display.h"
#include "services/dev_tools/store_screenshots.h"
#include "services/register_types.h"

void registerDevToolTypes() {
  vr::TypeRegistry& r = vr::TypeRegistry::global();
  r.add<clTakeStoreScreenshots>();
  r.add<clFPS>();
}
