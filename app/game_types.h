#pragma once
// Registers every game type (shell, progress, services, race, menus) with the template type
// registry; once at start-up, before the start scene loads. Idempotent.
void registerGameTypes();
