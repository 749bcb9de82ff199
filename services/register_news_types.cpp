/*
 * Registers the news manager alone; registerServiceTypes calls it with the rest.
 */
#include "platform/templates/type_registry.h"
#include "services/news_manager.h"
#include "services/register_types.h"

void registerNewsServiceTypes() { vr::TypeRegistry::global().add<clNewsManager>(); }
