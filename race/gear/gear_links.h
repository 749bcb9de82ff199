#pragma once
// What the gear asks of the rest of the game beyond the actors' own links (the race engine's
// collaborators and flags, race/actors/race_links.h): the race camera, the in-race interface,
// the effects hub and the idle upgrades.
#include <cstdint>

#include "platform/math/vec.h"

namespace gear_links {
// World z of the race camera (the camera tagged "MainCamera" without one); false when there
// is no camera at all.
bool mainCameraZ(float& out);
// The idle manager's strength for the current level (0 to 1); 0 without a manager.
float strengthForCurrentLevel();
// The idle manager's FIRE POWER and HEALTH multipliers (1 without a manager).
float damageMultiplierForCurrentLevel();
float healthMultiplierForCurrentLevel();
// A white trail of the in-race interface from a race-world point to a point of the overlay;
// nothing without an interface.
void overlayTrail(vr::Vec3 aWorldOrigin, vr::Vec3 aOverlayDestination);
// Fires the effect under the race engine's node at aPosition, drawn on `aLayer` (the layer of
// the overlay node it flashes over, so the camera that shows that node shows the flash too).
void flashOnLayer(const char* aParticle, vr::Vec3 aPosition, int aLayer);
}  // namespace gear_links
