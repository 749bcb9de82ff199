#pragma once
// Adds the platform-service component types (and the audio-output component their templates
// use) to vr::TypeRegistry::global(), and installs the device locale source of the shared game
// data. Call once at start-up, before any template that uses them loads.
void registerServiceTypes();
void registerNewsServiceTypes();   // news manager
void registerDevToolTypes();       // texture scaler, store screenshots, frame-time display
