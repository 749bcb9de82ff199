#pragma once
// The game's statics as a fresh process has them: every group the folders registered (through
// their registerXxxTypes) back to its default, whatever its life. Fixtures call it on both
// sides of each test.
#include "core/session_statics.h"

namespace vrtest {
inline void freshStatics() { clSessionStatics::mResetAll(); }
}  // namespace vrtest
