// Fuzz target for the settings file (settings.json, the shipped defaults): any text is either
// read into a table of keys or refused with a line; never a crash, never a table half-changed.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "platform/base/log.h"
#include "platform/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (vr::logcfg::setStderr(false), true);
  (void)quiet;
  const std::map<std::string, std::string> before = {{"kept", "1"}};
  std::map<std::string, std::string> layer = before;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!vr::Settings::parseText(text, "Fuzz/settings.json", layer) && layer != before) std::abort();
  return 0;
}
