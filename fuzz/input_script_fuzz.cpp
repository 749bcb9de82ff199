// Fuzz target for input scripts (--input): any text is either a script or refused with the
// reason, and a refused text leaves the script that was there.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/log.h"
#include "platform/input/scripted_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (vr::logcfg::setStderr(false), true);
  (void)quiet;
  vr::ScriptedInput script;
  std::string error;
  if (!script.parse(R"({"events": [{"frame": 2, "key": "F1"}]})", error)) std::abort();
  const int64_t before = script.lastFrame();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!script.parse(text, error)) {
    if (error.empty() || script.lastFrame() != before) std::abort();  // a refusal says why, keeps the old script
  }
  return 0;
}
