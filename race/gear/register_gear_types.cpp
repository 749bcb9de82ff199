#include "race/register_types.h"

void registerGearTypes() {}
