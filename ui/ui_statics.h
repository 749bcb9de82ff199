#pragma once
// Registers the interface components' statics, and those of the layers below, with
// clSessionStatics; registerToolkitTypes calls it.
void registerUiStatics();
