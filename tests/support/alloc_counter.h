#pragma once
// Counts every global operator new of the binary, so a test or a benchmark can check what a
// stretch of code allocates. It replaces the global allocation functions (they may not be
// inline): include it from exactly one file of each test or benchmark binary. Allocations of
// every thread count, and allocations made with malloc directly (C libraries) do not. A
// benchmark that wants more (which thread, which call site) sets gAllocationHook.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace vrtest {

inline std::atomic<uint64_t> gAllocations{0};
// Called on every counted allocation, before the memory is taken; it must not allocate.
inline void (*gAllocationHook)() = nullptr;
// Allocations made so far by the whole process.
inline uint64_t allocations() { return gAllocations.load(std::memory_order_relaxed); }

// The allocations made from its construction on: AllocationCount c; ...; EXPECT_EQ(c.count(), 0u).
class AllocationCount {
 public:
  AllocationCount() : start_(allocations()) {}
  uint64_t count() const { return allocations() - start_; }
  void restart() { start_ = allocations(); }

 private:
  uint64_t start_;
};

namespace detail {
inline void* countedAlloc(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gAllocationHook) gAllocationHook();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
inline void* countedAlignedAlloc(std::size_t n, std::align_val_t a) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gAllocationHook) gAllocationHook();
  std::size_t align = static_cast<std::size_t>(a);
  std::size_t size = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
  throw std::bad_alloc();
}
}  // namespace detail
}  // namespace vrtest

void* operator new(std::size_t n) { return vrtest::detail::countedAlloc(n); }
void* operator new[](std::size_t n) { return vrtest::detail::countedAlloc(n); }
void* operator new(std::size_t n, std::align_val_t a) { return vrtest::detail::countedAlignedAlloc(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return vrtest::detail::countedAlignedAlloc(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return vrtest::detail::countedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return vrtest::detail::countedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
