#include "menus/register_types.h"

#include "menus/menu_manager.h"
#include "platform/templates/type_registry.h"

void registerMenuTypes() { vr::TypeRegistry::global().add<clMenuManager>(); }
