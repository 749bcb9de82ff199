/*
 * Enters the director's types into the global type registry in a single call. A new director type
 * needs its own add line here to be registered with them.
 */
#include "platform/templates/type_registry.h"
#include "race/director/engine.h"
#include "race/director/generator_base.h"
#include "race/director/generator_boss_jeep.h"
#include "race/director/level_data.h"
#include "race/director/maestro.h"
#include "race/director/platform_base.h"
#include "race/register_types.h"

void registerDirectorTypes() {
  auto& r = vr::TypeRegistry::global();
  r.add<clEngine>();
  r.add<clMaestro>();
  r.add<clLevelDataContainer>();
  r.add<clPlatformBase>();
  r.add<clGeneratorBase>();
  r.add<clGeneratorBossJeep>();
}
