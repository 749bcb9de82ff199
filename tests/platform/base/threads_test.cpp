/*
 * Checks that workers run with the pointer given to them and are joined, by hand or by the
 * destructor.
 */
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <vector>

namespace vr {
namespace {

struct Band {
  int start, end;
  std::vector<int>* out;
  Mutex* lock;
  int* finished;
};

void fillBand(Band* b) {
  // No lock here: the bands do not overlap, so each element has one writer. The shared counter
  // below does need it.
  for (int i = b->start; i < b->end; ++i) (*b->out)[i] = i * 2;
  std::lock_guard guard(*b->lock);
  ++*b->finished;
}

TEST(Threads, WorkersGetTheirArgumentAndAreJoined) {
  ASSERT_GE(processorCount(), 1);
  const int n = std::max(2, processorCount()), rows = 1000;
  std::vector<int> out(rows, -1);
  Mutex lock;
  int finished = 0;
  std::vector<Band> bands;
  // Multiplying before dividing leaves no gaps: 3 bands give 0-333, 333-666 and 666-1000. The
  // bands are all added before a worker takes a pointer, as push_back can move them.
  for (int i = 0; i < n; ++i) bands.push_back({i * rows / n, (i + 1) * rows / n, &out, &lock, &finished});
  {
    std::vector<WorkerThread> workers;
    for (int i = 0; i < n - 1; ++i) workers.emplace_back(fillBand, &bands[i]);
    fillBand(&bands[n - 1]);  // the caller does the last band itself
    for (auto& w : workers) w.join();
    for (auto& w : workers) EXPECT_FALSE(w.joinable());
  }
  EXPECT_EQ(finished, n);
  for (int i = 0; i < rows; ++i) ASSERT_EQ(out[i], i * 2) << i;
}

TEST(Threads, DestructorJoinsAWorkerNotJoinedByHand) {
  int value = 0;
  {
    // With the 20 ms sleep, a destructor that did not wait would most likely leave value at 0.
    WorkerThread w([](int* v) { sleepMs(20); *v = 7; }, &value);
  }
  EXPECT_EQ(value, 7);
}

}  // namespace
}  // namespace vr
