// Fuzz target for materials (the inline form in templates and the files under the content
// folder): any text is either a material or refused with the reason naming the bad key.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/log.h"
#include "platform/render/material.h"
#include "platform/templates/value.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (vr::logcfg::setStderr(false), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vr::Value v;
  std::string error;
  if (!vr::Value::parse(text, v, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  vr::Material m;
  if (!vr::parseMaterial(v, m, error) && error.empty()) std::abort();
  return 0;
}
