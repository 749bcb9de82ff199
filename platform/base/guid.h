#pragma once
// Random GUIDs from the system's entropy source (never the game's seeded generator).
#include <string>

namespace vr {

// A new random version-4 GUID as 36 lowercase characters, 8-4-4-4-12 with hyphens.
std::string newGuid();

}  // namespace vr
