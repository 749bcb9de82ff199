#pragma once
// The little threading the game needs: worker threads with one argument, a lock, a sleep.
#include <mutex>
#include <thread>
#include <utility>

namespace vr {

// Number of processors the process may use; at least 1.
int processorCount();

// Blocks the calling thread for `ms` milliseconds (0 or less: just yields).
void sleepMs(int ms);

// Mutual-exclusion lock; use with std::lock_guard / std::unique_lock.
using Mutex = std::mutex;

// A thread that runs fn(arg) from construction until it returns. Joined by join() or, at the
// latest, by the destructor, so a worker never outlives the data it was handed.
class WorkerThread {
 public:
  template <class Fn, class Arg>
  WorkerThread(Fn fn, Arg arg) : thread_(std::move(fn), std::move(arg)) {}
  WorkerThread(WorkerThread&&) = default;
  WorkerThread& operator=(WorkerThread&& o) noexcept {
    join();
    thread_ = std::move(o.thread_);
    return *this;
  }
  ~WorkerThread() { join(); }
  // Waits until the worker has returned; no effect when already joined.
  void join() {
    if (thread_.joinable()) thread_.join();
  }
  bool joinable() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

}  // namespace vr
