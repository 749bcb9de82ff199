/*
 * Registers the game's types by calling each subsystem's own registration, shell first and menus
 * last.
 */
#include "app/game_types.h"

#include "menus/register_types.h"
#include "progress/register_types.h"
#include "race/register_types.h"
#include "services/register_types.h"
#include "shell/register_types.h"

void registerGameTypes() {
  registerShellTypes();
  registerProgressTypes();
  registerServiceTypes();
  registerRaceTypes();
  registerMenuTypes();
}
