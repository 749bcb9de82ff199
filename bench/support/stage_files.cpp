/*
 * Gathers the stage videos of two folders fixed at build time into one sorted list.
 */
#include "bench/support/stage_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vr::bench {

std::vector<std::string> stageVideoFiles() {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const char* dir : {VR_BENCH_CONTENT_DIR "/Stages", VR_BENCH_BUILD_DIR "/content/Stages"}) {
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of
    // throwing.
    for (const auto& e : fs::directory_iterator(dir, ec))
      if (e.path().extension() == ".mp4") files.push_back(e.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace vr::bench
