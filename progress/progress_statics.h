#pragma once
// Registers the progress folder's statics, and those of the layers below, with
// clSessionStatics; registerProgressTypes calls it.
void registerProgressStatics();
