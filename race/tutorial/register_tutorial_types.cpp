#include "race/register_types.h"

void registerTutorialTypes() {}
