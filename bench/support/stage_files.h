#pragma once
// The shipped stage videos, for benches that measure them: every .mp4 of the stages folders
// of the content and of the build's generated content, sorted by name.
#include <string>
#include <vector>

namespace vr::bench {

std::vector<std::string> stageVideoFiles();

}  // namespace vr::bench
