#pragma once
// Registers the interface toolkit's component types with the template type registry.
// Idempotent; call once at start-up before any template naming them loads.
void registerToolkitTypes();
