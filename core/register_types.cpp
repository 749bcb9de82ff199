/*
 * Registers the core statics, then the core component types; a new core component needs its own
 * add line here.
 */
#include "core/register_types.h"

#include "core/core_statics.h"
#include "core/notification_center.h"
#include "core/playfield.h"
#include "core/scene_markers.h"
#include "platform/templates/type_registry.h"

void registerCoreTypes() {
  registerCoreStatics();
  auto& r = vr::TypeRegistry::global();
  r.add<clNotificationCenter>();
  r.add<clPlayfield>();
  r.add<clDEBUG_DisableOnAwake>();
  r.add<clMetadata>();
  r.add<clStoreAtlasContainer>();
}
