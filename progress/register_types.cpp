/*
 * Adds two component types, clProfileManager and clIdleManager, to the global type registry.
 */
#include "progress/register_types.h"

#include "platform/templates/type_registry.h"
#include "progress/idle_manager.h"
#include "progress/profile_manager.h"

void registerProgressTypes() {
  vr::TypeRegistry::global().add<clProfileManager>();
  vr::TypeRegistry::global().add<clIdleManager>();
}
