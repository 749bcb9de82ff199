#include "menus/register_types.h"

void registerNewsMenuTypes() {}
