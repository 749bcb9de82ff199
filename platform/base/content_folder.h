#pragma once
// Where the game's read-only content lives when no --content names it. Nothing is baked in at
// build time: the folder is found from the executable's own place, so a build tree and an
// installed game each find theirs from any working folder.
#include <string>
#include <vector>

namespace vr {

// The folders to look in, in order, for the executable at `executable` (an absolute path):
//   <dir>/content                      a build tree (the build assembles it next to the game)
//   <dir>/<VR_DATA_FROM_BINDIR>        an install prefix: <prefix>/bin -> <prefix>/share/velocrun
std::vector<std::string> contentFolderCandidates(const std::string& executable);
// The first of `candidates` that holds the start scene ("Scenes/Start.json"), or empty.
std::string firstContentFolder(const std::vector<std::string>& candidates);
// Empty when this executable finds its content; else one line saying where it looked.
std::string missingContentNote();
// This process's executable with symbolic links resolved; empty when the system does not say.
std::string executablePath();

}  // namespace vr
