#include "platform/physics/physics_pool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <new>

namespace vr::bullet {
namespace {

constexpr int kClasses = 13;  // 16 B << 0 .. 16 B << 12 = 64 KiB
constexpr uint32_t kLarge = 0xffffffffu;

// Sits in front of every block; 16 bytes keep the block as aligned as malloc's.
struct alignas(16) Header {
  uint32_t sizeClass;
};

void* gFree[kClasses] = {};  // each free block's first word points to the next
std::mutex gLock;
std::atomic<uint64_t> gMallocs{0};

int classOf(size_t n) {
  size_t size = 16;
  for (int c = 0; c < kClasses; ++c, size <<= 1)
    if (n <= size) return c;
  return -1;
}

void* fresh(size_t bytes, uint32_t sizeClass) {
  gMallocs.fetch_add(1, std::memory_order_relaxed);
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
  if (!h) return nullptr;  // the library reports a null block itself
  h->sizeClass = sizeClass;
  return h + 1;
}

void* poolAlloc(size_t n) {
  int c = classOf(n);
  if (c < 0) return fresh(n, kLarge);
  {
    std::lock_guard<std::mutex> hold(gLock);
    if (void* p = gFree[c]) {
      gFree[c] = *static_cast<void**>(p);
      return p;
    }
  }
  return fresh(size_t(16) << c, uint32_t(c));
}

void poolFree(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  if (h->sizeClass == kLarge) return std::free(h);
  std::lock_guard<std::mutex> hold(gLock);
  *static_cast<void**>(p) = gFree[h->sizeClass];
  gFree[h->sizeClass] = p;
}

}  // namespace

void installPoolAllocator() {
  static std::once_flag once;
  std::call_once(once, [] { btAlignedAllocSetCustom(&poolAlloc, &poolFree); });
}

uint64_t poolMallocs() { return gMallocs.load(std::memory_order_relaxed); }

}  // namespace vr::bullet
