#pragma once
// The process's heap.

namespace vr {

// Hands the heap's free pages back to the system (the C allocator keeps them otherwise): after
// a load whose temporaries are gone, such as a race scene built behind the menu. A few
// milliseconds at most; any thread.
void releaseFreeMemory();

}  // namespace vr
