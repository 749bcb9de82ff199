#pragma once
// What the gear asks of the rest of the game: the race engine and its collaborators, the race's
// class-wide flags, the race camera, the in-race interface, the effects hub and the idle
// upgrades. One place for every call out of this folder.
#include <cstdint>

#include "platform/math/vec.h"
#include "platform/scene/handle.h"

class clEnemyDispenser;
class clEnemyFactory;
class clJumper;

namespace gear_links {
// The race engine's collaborators; none without an engine.
vr::Ref<clEnemyDispenser> engineDispenser();
vr::Ref<clEnemyFactory> engineFactory();
vr::Ref<clJumper> engineJumper();
// The class-wide race flags: the race is live; the race's time scale.
bool gameIsLive();
float scrollFactor();
// World z of the race camera (the camera tagged "MainCamera" without one); false when there
// is no camera at all.
bool mainCameraZ(float& out);
// The idle manager's strength for the current level (0 to 1); 0 without a manager.
float strengthForCurrentLevel();
// A white trail of the in-race interface from a race-world point to a point of the overlay;
// nothing without an interface.
void overlayTrail(vr::Vec3 aWorldOrigin, vr::Vec3 aOverlayDestination);
// Fires the effect under the race engine's node at aPosition, drawn on `aLayer` (the layer of
// the overlay node it flashes over, so the camera that shows that node shows the flash too).
void flashOnLayer(const char* aParticle, vr::Vec3 aPosition, int aLayer);
}  // namespace gear_links
