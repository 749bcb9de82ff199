#include "services/register_types.h"

void registerDevToolTypes() {}
