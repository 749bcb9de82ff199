/*
 * Adds the stage's component types, from video stage and road to themes and randomizers, to the
 * global template type registry.
 */
#include "platform/templates/type_registry.h"
#include "race/register_types.h"
#include "race/stage/background_randomizer.h"
#include "race/stage/level_collider_randomizer.h"
#include "race/stage/random_material_assigner.h"
#include "race/stage/random_start_activation.h"
#include "race/stage/road_block.h"
#include "race/stage/road_manager.h"
#include "race/stage/start_platform_exploder.h"
#include "race/stage/theme.h"
#include "race/stage/theme_manager.h"
#include "race/stage/video_actor.h"
#include "race/stage/video_stage.h"

void registerStageTypes() {
  vr::TypeRegistry& r = vr::TypeRegistry::global();
  // A new stage component needs its own line here. Enum names and the byte colour codec do not,
  // since they are template specialisations resolved at compile time.
  r.add<clVideoStage>();
  r.add<clVideoActor>();
  r.add<clRoadManager>();
  r.add<clRoadBlock>();
  r.add<clTheme>();
  r.add<clThemeManager>();
  r.add<clBackgroundRandomizer>();
  r.add<clLevelColliderRandomizer>();
  r.add<clRandomStartActivation>();
  r.add<clRandomMaterialAssigner>();
  r.add<clStartPlatformExploder>();
}
