/*
 * Trims glibc's heap; does nothing elsewhere.
 */
#include "platform/base/memory.h"

#include <malloc.h>

namespace vr {

void releaseFreeMemory() {
#if defined(__GLIBC__)
  // 0 keeps no slack on top.
  malloc_trim(0);
#endif
}

}  // namespace vr
