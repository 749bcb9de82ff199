#pragma once
// The stage template the game clones for a level: a `clVideoStage` with its keyframes and
// markers, the cursor, one `clVideoActor` per bot start and one coin-laying `clSpawnRegion` per
// coin line, in the content JSON format.
#include "tools/stagebuild/keyframes.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace stagebuild {

// Resource path of the stage's video below content/: "Stages/<name>.mp4".
std::string videoResourcePath(const StageDesc& d);

// The whole template; `finishZ` is the world z of the finish line.
nlohmann::ordered_json stageTemplate(const StageDesc& d, const std::vector<Keyframe>& keys, float finishZ);

// A float as the JSON number with the fewest digits that reads back as the same float.
double shortestNumber(float v);

}  // namespace stagebuild
