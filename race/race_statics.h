#pragma once
// Registers the race's statics, and those of the layers below, with
// clSessionStatics; registerRaceTypes calls it.
void registerRaceStatics();
