// No engine runs in the input script fuzzer: a script's quit finds none to stop.
#include "platform/loop/engine.h"

namespace vr {

Engine* Engine::current() { return nullptr; }

}  // namespace vr
