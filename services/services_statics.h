#pragma once
// Registers the services' statics, and those of the layers below, with
// clSessionStatics; registerServiceTypes calls it.
void registerServicesStatics();
