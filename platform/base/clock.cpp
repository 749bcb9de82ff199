/*
 * Converts between tick counts, calendar fields and text, and reads the system clock as local
 * time. Dates pass through a day number: daysFromCivil and civilFromDays are inverses that count
 * years from March, and kDay0 moves their origin to year 1. format() goes through fromTicks(), so
 * it clamps in the same way. The only shared state is the pair of atomics holding the injected
 * time.
 */
#include "platform/base/clock.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace vr {
namespace {

std::atomic<bool> gHasOverride{false};
std::atomic<int64_t> gOverride{0};

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar (400-year eras).
int64_t daysFromCivil(int64_t y, int m, int d) {
  // January and February count as the end of the previous year, so a leap day falls last and
  // shifts no later month.
  y -= m <= 2;
  // Division truncates toward zero; subtracting 399 first makes it round down for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // The fraction gives the days before a month counted from March: for 1 May the month index is 2
  // and (153 * 2 + 2) / 5 = 61, March's 31 plus April's 30.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// 0001-01-01 in those days: tick 0.
const int64_t kDay0 = daysFromCivil(1, 1, 1);

// Inverse of daysFromCivil for day numbers counted from 0001-01-01.
void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += kDay0 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days passed so far in the era, so that dividing by 365 gives the right year
  // even on its last day.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

int64_t Clock::localNowTicks() {
  if (gHasOverride.load()) return gOverride.load();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  time_t secs = ts.tv_sec;
  long offset = localtime_r(&secs, &local) ? local.tm_gmtoff : 0;  // includes daylight saving
  int64_t ticks = kUnixEpochTicks + (static_cast<int64_t>(ts.tv_sec) + offset) * kTicksPerSecond +
                  ts.tv_nsec / 100;
  return std::clamp<int64_t>(ticks, 0, kMaxTicks);
}

void Clock::setNowOverride(std::optional<int64_t> ticks) {
  // Stored before the flag, so a thread that sees the flag newly set reads the new value.
  gOverride.store(ticks.value_or(0));
  gHasOverride.store(ticks.has_value());
}

int64_t Clock::toTicks(const CivilTime& t) {
  // The month is checked before the day because daysInMonth() indexes its table with it.
  if (t.year < 1 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > daysInMonth(t.year, t.month) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59 || t.second < 0 || t.second > 59 || t.millisecond < 0 || t.millisecond > 999)
    return -1;
  int64_t days = daysFromCivil(t.year, t.month, t.day) - kDay0;
  int64_t secs = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
  return secs * kTicksPerSecond + t.millisecond * kTicksPerMillisecond;
}

CivilTime Clock::fromTicks(int64_t ticks) {
  ticks = std::clamp<int64_t>(ticks, 0, kMaxTicks);
  CivilTime t;
  civilFromDays(ticks / kTicksPerDay, t.year, t.month, t.day);
  int64_t rest = ticks % kTicksPerDay;
  t.hour = static_cast<int>(rest / (3600 * kTicksPerSecond));
  rest %= 3600 * kTicksPerSecond;
  t.minute = static_cast<int>(rest / (60 * kTicksPerSecond));
  rest %= 60 * kTicksPerSecond;
  t.second = static_cast<int>(rest / kTicksPerSecond);
  rest %= kTicksPerSecond;
  t.millisecond = static_cast<int>(rest / kTicksPerMillisecond);
  return t;
}

std::string Clock::format(int64_t ticks, std::string_view pattern) {
  const CivilTime t = fromTicks(ticks);
  struct Token {
    std::string_view name;
    int value;
    int width;
  };
  const Token tokens[] = {{"yyyy", t.year, 4}, {"MM", t.month, 2},  {"dd", t.day, 2},
                          {"HH", t.hour, 2},   {"mm", t.minute, 2}, {"ss", t.second, 2},
                          {"fff", t.millisecond, 3}};
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    bool matched = false;
    // Matching is case-sensitive, so MM is the month and mm the minute. A shorter run such as
    // "yyy" matches no token and is copied one character at a time.
    for (const Token& tok : tokens) {
      if (pattern.substr(i, tok.name.size()) == tok.name) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%0*d", tok.width, tok.value);
        out += buf;
        i += tok.name.size();
        matched = true;
        break;
      }
    }
    if (!matched) out += pattern[i++];
  }
  return out;
}

}  // namespace vr
