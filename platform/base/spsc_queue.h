#pragma once
// A fixed-size queue between exactly one producer thread and one consumer thread. Neither side
// ever waits or allocates: push refuses when full, pop when empty.
#include <array>
#include <atomic>
#include <cstddef>

namespace vr {

template <class T, size_t N>
class SpscQueue {
 public:
  // Producer thread only. False (and nothing queued) when the queue holds N items.
  bool push(const T& item) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == N) return false;
    items_[tail % N] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // Consumer thread only. False when empty.
  bool pop(T& out) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    out = items_[head % N];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

 private:
  std::array<T, N> items_{};
  alignas(64) std::atomic<size_t> head_{0};  // next to read
  alignas(64) std::atomic<size_t> tail_{0};  // next to write
};

}  // namespace vr
