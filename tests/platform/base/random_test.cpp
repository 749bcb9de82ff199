#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "platform/base/log.h"

namespace vr {
namespace {

// A state whose next raw word is `out`. With s[3] = 0 the next word is t ^ (t >> 8), where
// t = s[0] ^ (s[0] << 11); both steps are inverted here.
RandomState stateDrawing(uint32_t out) {
  uint32_t t = out ^ (out >> 8) ^ (out >> 16) ^ (out >> 24);
  uint32_t x = t ^ (t << 11) ^ (t << 22);
  return RandomState{{x, 1, 0, 0}};         // s[1] keeps the state from being all zero
}

TEST(Random, SeedFillsTheFourWordsByTheRecurrence) {
  Random::seed(5489);
  EXPECT_EQ(Random::state(), (RandomState{{5489u, 1301868182u, 2938499221u, 2950281878u}}));
  Random::seed(0);  // a zero seed must still give a working generator
  RandomState z = Random::state();
  EXPECT_NE(z.s[0] | z.s[1] | z.s[2] | z.s[3], 0u);
}

TEST(Random, DrawsFollowXorshift128) {
  Random::setState(stateDrawing(0xDEADBEEFu));
  EXPECT_EQ(Random::nextU32(), 0xDEADBEEFu);  // the helper the boundary tests rely on
  // Reference sequence of the generator from its original description.
  Random::setState(RandomState{{123456789u, 362436069u, 521288629u, 88675123u}});
  EXPECT_EQ(Random::nextU32(), 3701687786u);
  EXPECT_EQ(Random::nextU32(), 458299110u);
  EXPECT_EQ(Random::nextU32(), 2500872618u);
  EXPECT_EQ(Random::nextU32(), 3633119408u);
}

TEST(Random, RestoringAStateRepeatsEveryKindOfDraw) {
  Random::seed(77);
  for (int i = 0; i < 13; ++i) Random::nextU32();
  const RandomState saved = Random::state();
  auto draws = [] {
    std::vector<float> v;
    for (int i = 0; i < 50; ++i) {
      v.push_back(static_cast<float>(Random::rangeInt(-10, 1000)));
      v.push_back(Random::rangeFloat(-3.f, 8.f));
      v.push_back(Random::value01());
      Vec3 p = Random::insideUnitSphere();
      v.insert(v.end(), {p.x, p.y, p.z});
    }
    return v;
  };
  std::vector<float> first = draws();
  Random::setState(saved);
  EXPECT_EQ(draws(), first);
}

TEST(Random, AllZeroStateIsRefused) {
  LogCapture log;
  Random::setState(RandomState{{0, 0, 0, 0}});
  RandomState st = Random::state();
  EXPECT_NE(st.s[0] | st.s[1] | st.s[2] | st.s[3], 0u);
  EXPECT_EQ(log.count("all-zero state"), 1);
  EXPECT_NE(Random::nextU32() | Random::nextU32(), 0u);
}

TEST(Random, IntegerRangeBoundaries) {
  struct Case {
    int lo, hi;
    int expectMin, expectMax;  // the inclusive span every draw must fall in
  } cases[] = {
      {0, 1, 0, 0},            // hi excluded: always lo
      {5, 5, 5, 5},            // empty range returns lo
      {7, 3, 7, 7},            // reversed range returns lo
      {-5, -2, -5, -3},        // negative range
      {-3, 3, -3, 2},          // across zero
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},  // the widest span does not overflow
  };
  Random::seed(12345);
  for (const Case& c : cases) {
    int lowest = INT_MAX, highest = INT_MIN;
    for (int i = 0; i < 4000; ++i) {
      int v = Random::rangeInt(c.lo, c.hi);
      ASSERT_GE(v, c.expectMin) << c.lo << ".." << c.hi;
      ASSERT_LE(v, c.expectMax) << c.lo << ".." << c.hi;
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    if (c.expectMax - static_cast<int64_t>(c.expectMin) < 10) {  // small spans: every value shows up
      EXPECT_EQ(lowest, c.expectMin) << c.lo << ".." << c.hi;
      EXPECT_EQ(highest, c.expectMax) << c.lo << ".." << c.hi;
    }
  }
}

TEST(Random, IntegerRangeEndsAtExtremeDraws) {
  Random::setState(stateDrawing(0xFFFFFFFFu));
  EXPECT_EQ(Random::rangeInt(0, 10), 9);  // the largest draw still stays below hi
  Random::setState(stateDrawing(0));
  EXPECT_EQ(Random::rangeInt(-4, 10), -4);
}

TEST(Random, FloatRangeReachesBothEnds) {
  struct Case {
    float lo, hi;
  } cases[] = {{0.f, 1.f}, {-2.5f, 7.25f}, {0.1f, 0.3f}, {-1e-7f, 1e30f}, {3.f, -3.f}};
  for (const Case& c : cases) {
    Random::setState(stateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(Random::rangeFloat(c.lo, c.hi), c.hi) << c.lo << ".." << c.hi;
    Random::setState(stateDrawing(0));
    EXPECT_EQ(Random::rangeFloat(c.lo, c.hi), c.lo) << c.lo << ".." << c.hi;
  }
  Random::setState(stateDrawing(0xFFFFFFFFu));
  EXPECT_EQ(Random::value01(), 1.0f);
  Random::setState(stateDrawing(0));
  EXPECT_EQ(Random::value01(), 0.0f);
}

TEST(Random, FloatRangeStaysInsideAndDegenerateRangeIsItsValue) {
  Random::seed(99);
  EXPECT_EQ(Random::rangeFloat(2.f, 2.f), 2.f);
  double sum = 0;
  const int n = 200000;
  for (int i = 0; i < n; ++i) {
    float v = Random::rangeFloat(0.1f, 0.3f);
    ASSERT_GE(v, 0.1f);
    ASSERT_LE(v, 0.3f);
    sum += v;
  }
  EXPECT_NEAR(sum / n, 0.2, 0.001);  // uniform, not skewed to one end
}

TEST(Random, SpherePointsHaveTheRightLength) {
  Random::seed(4242);
  double sumLen = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    float l = Random::insideUnitSphere().length();
    ASSERT_LE(l, 1.0f);
    sumLen += l;
    ASSERT_NEAR(Random::onUnitSphere().length(), 1.0f, 1e-5f);
  }
  EXPECT_NEAR(sumLen / n, 0.75, 0.01);  // mean radius of a uniform ball; a shell or cube would miss
}

}  // namespace
}  // namespace vr
