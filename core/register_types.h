#pragma once
// Adds every core component type to vr::TypeRegistry::global(). Call once at start-up, before
// any template that uses them loads; registerShellTypes calls it.
void registerCoreTypes();
