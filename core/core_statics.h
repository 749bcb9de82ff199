#pragma once
// Registers the core's statics with clSessionStatics; registerCoreTypes calls it.
void registerCoreStatics();
