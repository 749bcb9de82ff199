// The `analyze` command of the synthesiser.
#pragma once

#include <string>

namespace vr_synth {

// Prints the measurements of every clip in <contentDir>/Sounds and <contentDir>/Musics, loaded
// through the game's clip loader in its order. Returns 1 when either folder holds no clip.
int AnalyzeContent(const std::string& contentDir);

}  // namespace vr_synth
