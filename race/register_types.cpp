#include "race/register_types.h"

#include "core/interpolator.h"
#include "race/director/engine.h"
#include "race/race_statics.h"

void registerRaceTypes() {
  registerRaceStatics();
  registerEffectTypes();
  registerStageTypes();
  registerActorTypes();
  registerCarTypes();
  registerInterfaceTypes();
  registerDirectorTypes();
  registerHostileTypes();
  registerGearTypes();
  registerTutorialTypes();
  // Interpolators and rotating decorations that follow the race's time scale read it here.
  clInterpolator::setScrollFactorSource(+[] { return clEngine::scrollFactor; });
  registerGhostTypes();
}
