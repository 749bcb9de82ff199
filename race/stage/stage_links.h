#pragma once
// What the stage area reads of the rest of the race: the race flags, the race camera, the
// player's car, the director and the player's level. One place, so each lookup has one rule
// for "not there" (tests and the menu scene run without a race engine).
#include <cstdint>

#include "platform/math/vec.h"

namespace vr {
class SceneNode;
}
class clMainCamera;

namespace stage_links {
// The race is live (clEngine::gameIsLive).
bool gameIsLive();
// The race's time scale (clEngine::scrollFactor).
float scrollFactor();
// The race camera's behaviour, or null.
clMainCamera* raceCamera();
// The race camera's node: the registered race camera's, else the first camera tagged
// "MainCamera"; null when there is none.
vr::SceneNode* raceCameraNode();
// The player's car's published world position (clJumper::staticPlayerPosition).
vr::Vec3 playerPosition();
// Tells the race engine's director that the video has ended; false when there is none.
bool raceEnded();
// The director's killAtY into `out`; false (out untouched) when there is no director.
bool killAtY(float& out);
// The profile's level, 0 without a profile.
int32_t playerLevel();
}  // namespace stage_links
