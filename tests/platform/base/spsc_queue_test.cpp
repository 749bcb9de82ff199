// The queue between one producer and one consumer: it refuses when full rather than wait, and
// hands every item over once and in order, also across threads.
#include <gtest/gtest.h>

#include <thread>

#include "platform/base/spsc_queue.h"

namespace {

TEST(SpscQueueTest, RefusesWhenFullAndGivesItemsBackInOrder) {
  vr::SpscQueue<int, 4> q;
  int out = -1;
  EXPECT_FALSE(q.pop(out));
  for (int round = 0; round < 3; ++round) {  // the indices wrap around the ring
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(q.push(round * 10 + i));
    EXPECT_FALSE(q.push(99));
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(q.pop(out));
      EXPECT_EQ(out, round * 10 + i);
    }
    EXPECT_FALSE(q.pop(out));
  }
}

TEST(SpscQueueTest, EveryItemCrossesThreadsOnceAndInOrder) {
  vr::SpscQueue<uint32_t, 64> q;
  constexpr uint32_t kCount = 200000;
  std::thread producer([&] {
    for (uint32_t i = 1; i <= kCount; ++i)
      while (!q.push(i)) std::this_thread::yield();
  });
  uint32_t expected = 1, got = 0;
  bool inOrder = true;
  while (expected <= kCount) {
    if (!q.pop(got)) continue;
    inOrder = inOrder && got == expected;
    ++expected;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_FALSE(q.pop(got));
}

}  // namespace
