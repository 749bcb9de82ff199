#pragma once
// Counts every global operator new of the benchmark binary, so a benchmark can report the
// allocations of its timed loop. Include it from exactly one file per binary: it replaces the
// global allocation functions (they may not be inline).
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vr::bench {
inline std::atomic<uint64_t> gAllocations{0};
// Allocations made so far by the whole process.
inline uint64_t allocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace vr::bench

namespace vr::bench::detail {
inline void* countedAlloc(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
inline void* countedAlignedAlloc(std::size_t n, std::align_val_t a) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  std::size_t align = static_cast<std::size_t>(a);
  std::size_t size = (n + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
  throw std::bad_alloc();
}
}  // namespace vr::bench::detail

void* operator new(std::size_t n) { return vr::bench::detail::countedAlloc(n); }
void* operator new[](std::size_t n) { return vr::bench::detail::countedAlloc(n); }
void* operator new(std::size_t n, std::align_val_t a) { return vr::bench::detail::countedAlignedAlloc(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return vr::bench::detail::countedAlignedAlloc(n, a); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return vr::bench::detail::countedAlloc(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return vr::bench::detail::countedAlloc(n);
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
