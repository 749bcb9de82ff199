#pragma once
// The physics library's allocator. The library frees and takes again small blocks all the time
// (its bounding-volume trees keep one spare node), which costs a malloc per moving body and
// frame. Blocks of 16 B to 64 KiB come from size classes whose freed blocks wait in a list for
// the next request of their class; larger ones go straight to malloc. Pooled blocks are never
// handed back, so once the scene has reached its peak the library allocates nothing more.
#include <cstdint>

namespace vr::bullet {

// Makes the pool the library's allocator. Must run before the library allocates anything
// (the physics scene's file does it during static initialisation); later calls do nothing.
void installPoolAllocator();

// Blocks the pool has taken from malloc so far (pooled and large ones).
uint64_t poolMallocs();

}  // namespace vr::bullet
