#pragma once
// The review aid: per stage, a contact sheet PNG of frames across the drive with the
// markers the game will place drawn over them, and a short clip, both decoded from the
// built video so they show what the game shows.
#include "tools/stagebuild/stage_build.h"

#include <string>

namespace stagebuild {

// Writes <outDir>/<Name>_sheet.png and <outDir>/<Name>_clip.mp4. Returns an exit code.
int reviewStage(const std::string& descPath, const BuildOptions& o, const std::string& outDir);

}  // namespace stagebuild
