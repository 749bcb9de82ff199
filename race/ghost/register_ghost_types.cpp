/*
 * Adds clGhostRider to the global type registry when registerGhostTypes is called.
 */
#include "platform/templates/type_registry.h"
#include "race/ghost/ghost_rider.h"
#include "race/register_types.h"

void registerGhostTypes() { vr::TypeRegistry::global().add<clGhostRider>(); }
