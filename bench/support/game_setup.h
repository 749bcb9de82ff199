#pragma once
// What the executable sets up before its start scene, for the benches that boot the game:
// the layers file, the shipped settings (no player file, no overrides), the game's types.
namespace vrbench {

// Call once the engine exists and before loading the start scene.
void setUpGameContent();

}  // namespace vrbench
