#pragma once
// Loading the start scene at launch.
#include <string>
#include <string_view>
#include <vector>

namespace vr {

// The component type names a scene or template file names, in file order, without repeats.
// False with `error` set when the file cannot be read or parsed.
bool listComponentTypes(const std::string& file, std::vector<std::string>& types, std::string& error);

// Clones the scene at resource path `path` (e.g. "Scenes/Start") when it exists and every type
// it names is registered. Otherwise logs one ERROR line saying why and returns false: without
// its start scene the game cannot run, and the caller stops.
bool loadStartScene(std::string_view path);

}  // namespace vr
