#pragma once
// Adds the progression component types to vr::TypeRegistry::global(). Call once at start-up,
// before any template that uses them loads (the app and the tests call it).
void registerProgressTypes();
