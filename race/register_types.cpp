#include "race/register_types.h"

void registerRaceTypes() {
  registerEffectTypes();
  registerStageTypes();
  registerActorTypes();
  registerCarTypes();
  registerInterfaceTypes();
  registerDirectorTypes();
  registerHostileTypes();
  registerGearTypes();
  registerTutorialTypes();
  registerGhostTypes();
}
