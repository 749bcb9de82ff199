/*
 * Adds the tutorial page class to the global registry; registerMenuTypes calls it.
 */
#include "menus/register_types.h"
#include "menus/sub_tutorial.h"
#include "platform/templates/type_registry.h"

void registerTutorialMenuTypes() { vr::TypeRegistry::global().add<clSubTutorial>(); }
