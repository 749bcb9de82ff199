#pragma once
// Adds every shell component type to vr::TypeRegistry::global(). Call once at start-up,
// before any template that uses them loads (the app and the tests call it).
void registerShellTypes();
