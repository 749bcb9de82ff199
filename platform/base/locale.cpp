/*
 * Picks the message language from the environment.
 */
#include "platform/base/locale.h"

#include <cstdlib>

namespace vr {

std::string desktopLocale() {
  // Null must be ruled out before *v.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(name); v && *v) return v;
  return {};
}

}  // namespace vr
