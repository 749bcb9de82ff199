#pragma once
// Local wall-clock date-times as 64-bit ticks of 100 ns since 0001-01-01 00:00:00 (proleptic
// Gregorian), with no time-zone marker: the local offset is already applied.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vr {

// The fields of a date-time; month and day are 1-based.
struct CivilTime {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const CivilTime&) const = default;
};

class Clock {
 public:
  static constexpr int64_t kTicksPerMillisecond = 10'000;
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = 864'000'000'000;
  // The last valid tick: 9999-12-31 23:59:59.9999999.
  static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
  // Ticks of 1970-01-01 00:00:00.
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

  // The local date and time now, or the injected value while an override is set.
  static int64_t localNowTicks();
  // Injects the value localNowTicks() returns (tests); nullopt goes back to the real clock.
  static void setNowOverride(std::optional<int64_t> ticks);

  // True for 0 ... kMaxTicks.
  static bool isValidTicks(int64_t ticks) { return ticks >= 0 && ticks <= kMaxTicks; }
  // Ticks of the given fields; -1 when a field is out of range (month 13, 30 February, year 0 ...).
  static int64_t toTicks(const CivilTime& t);
  // Fields of `ticks` (sub-millisecond ticks are dropped); ticks outside the valid range are clamped.
  static CivilTime fromTicks(int64_t ticks);
  // Text of `ticks` by a pattern: yyyy, MM, dd, HH (24 h), mm, ss, fff are replaced by the
  // zero-padded fields; everything else is copied. "yyyy-MM-dd-HHmmss" gives 2020-03-07-154502.
  static std::string format(int64_t ticks, std::string_view pattern);
};

}  // namespace vr
