/*
 * Adds clTutorial to the global type registry when registerTutorialTypes is called.
 */
#include "platform/templates/type_registry.h"
#include "race/register_types.h"
#include "race/tutorial/tutorial.h"

void registerTutorialTypes() { vr::TypeRegistry::global().add<clTutorial>(); }
