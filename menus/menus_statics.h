#pragma once
// Registers the menu pages' statics, and those of the layers below, with
// clSessionStatics; registerMenuTypes calls it.
void registerMenusStatics();
