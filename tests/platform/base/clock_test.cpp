/*
 * Checks the conversion between calendar fields and ticks of 100 ns counted from the start of year
 * 1, then the text formatting and the local time built on it. The plain tests use fixed tables and
 * a sweep over four centuries. The zone tests change the TZ variable and the clock override, which
 * the whole process shares, so their fixture puts both back afterwards.
 */
#include "platform/base/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

namespace vr {
namespace {

TEST(Clock, KnownDatesAndTheirTicks) {
  struct Case {
    CivilTime t;
    int64_t ticks;
  } cases[] = {
      {{1, 1, 1, 0, 0, 0, 0}, 0},
      {{1970, 1, 1, 0, 0, 0, 0}, 621355968000000000},
      {{2000, 1, 1, 0, 0, 0, 0}, 630822816000000000},
      {{2020, 2, 29, 0, 0, 0, 0}, 637185312000000000},  // leap day
      {{2020, 3, 1, 0, 0, 0, 0}, 637186176000000000},   // the day after it
      {{1999, 12, 31, 23, 59, 59, 999}, 630822815999990000},
      {{2020, 3, 7, 15, 45, 2, 250}, 637191927022500000},
      {{9999, 12, 31, 23, 59, 59, 999}, 3155378975999990000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Clock::toTicks(c.t), c.ticks) << c.t.year << "-" << c.t.month << "-" << c.t.day;
    EXPECT_EQ(Clock::fromTicks(c.ticks), c.t) << c.ticks;
  }
  EXPECT_EQ(Clock::kUnixEpochTicks, Clock::toTicks({1970, 1, 1, 0, 0, 0, 0}));
}

TEST(Clock, RoundTripOverEveryDayBoundaryOfFourCenturies) {
  // Steps of 1 day + 1 hour + 1 ms sweep every month length and all leap rules (1700, 1900, 2000).
  const int64_t step = Clock::kTicksPerDay + 3600 * Clock::kTicksPerSecond + Clock::kTicksPerMillisecond;
  // The start and the step are whole milliseconds. The extra hour and millisecond shift the time
  // of day each round, so the fields hold more than midnights.
  for (int64_t t = Clock::toTicks({1699, 1, 1}); t < Clock::toTicks({2101, 1, 1}); t += step) {
    CivilTime c = Clock::fromTicks(t);
    ASSERT_EQ(Clock::toTicks(c), t - t % Clock::kTicksPerMillisecond) << t;
  }
}

TEST(Clock, OutOfRangeFieldsAndTicks) {
  const CivilTime bad[] = {{2021, 2, 29}, {1900, 2, 29}, {2020, 13, 1}, {2020, 4, 31}, {0, 12, 31},
                           {10000, 1, 1}, {2020, 1, 1, 24}, {2020, 1, 1, 0, 60}, {2020, 1, 1, 0, 0, 0, 1000}};
  // -1 can stand for a refused date because valid ticks start at 0.
  for (const CivilTime& c : bad) EXPECT_EQ(Clock::toTicks(c), -1) << c.year << "-" << c.month << "-" << c.day;
  EXPECT_NE(Clock::toTicks({2000, 2, 29}), -1);  // divisible by 400: a leap year
  EXPECT_TRUE(Clock::isValidTicks(0));
  EXPECT_TRUE(Clock::isValidTicks(Clock::kMaxTicks));
  EXPECT_FALSE(Clock::isValidTicks(-1));
  EXPECT_FALSE(Clock::isValidTicks(Clock::kMaxTicks + 1));
  // Ticks outside the range are clamped to the nearest end, unlike bad fields, which are refused.
  EXPECT_EQ(Clock::fromTicks(-5), (CivilTime{1, 1, 1}));
  EXPECT_EQ(Clock::fromTicks(INT64_MAX).year, 9999);
}

TEST(Clock, FormatPatterns) {
  // 38 ms shows the zero padding: fff must give 038. The lone s in "screen" stays text, while ss
  // becomes the seconds.
  const int64_t t = Clock::toTicks({2020, 3, 7, 15, 45, 2, 38});
  struct Case {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"yyyy-MM-dd-HHmmss", "2020-03-07-154502"},
      {"dd/MM/yyyy HH:mm:ss.fff", "07/03/2020 15:45:02.038"},
      {"screen yyyy.png", "screen 2020.png"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Clock::format(t, c.pattern), c.text) << c.pattern;
  EXPECT_EQ(Clock::format(Clock::toTicks({5, 1, 2}), "yyyy-MM-dd"), "0005-01-02");
}

class ClockZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    hadTz_ = tz != nullptr;
    // Copied, because a later setenv may invalidate the pointer getenv returned.
    if (tz) oldTz_ = tz;
  }
  void TearDown() override {
    if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    Clock::setNowOverride(std::nullopt);
  }
  static int64_t utcTicksNow() {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    // A tick is 100 ns, so a microsecond is 10 ticks.
    return Clock::kUnixEpochTicks + us * 10;
  }
  bool hadTz_ = false;
  std::string oldTz_;
};

TEST_F(ClockZone, NowAppliesTheLocalOffset) {
  struct Case {
    // POSIX offsets count what is added to local time to reach UTC, so the sign is reversed: XYZ-3
    // is 3 hours ahead, +10800 s, and ABC+5:30 is 19800 s behind.
    const char* tz;
    int64_t offsetSeconds;
  } cases[] = {{"UTC0", 0}, {"XYZ-3", 3 * 3600}, {"ABC+5:30", -(5 * 3600 + 30 * 60)}};
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    tzset();
    int64_t diff = Clock::localNowTicks() - utcTicksNow() - c.offsetSeconds * Clock::kTicksPerSecond;
    // The two clock reads happen at different moments, so a few seconds of slack are allowed.
    EXPECT_LT(std::llabs(diff), 5 * Clock::kTicksPerSecond) << c.tz;
  }
}

TEST_F(ClockZone, OverrideReplacesNowUntilCleared) {
  const int64_t fixed = Clock::toTicks({2020, 3, 7, 15, 45, 2});
  Clock::setNowOverride(fixed);
  EXPECT_EQ(Clock::localNowTicks(), fixed);
  EXPECT_EQ(Clock::format(Clock::localNowTicks(), "yyyy-MM-dd-HHmmss"), "2020-03-07-154502");
  Clock::setNowOverride(std::nullopt);
  EXPECT_GT(Clock::localNowTicks(), Clock::toTicks({2024, 1, 1}));
}

}  // namespace
}  // namespace vr
