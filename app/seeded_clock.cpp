/*
 * Seeds the random generator and replaces the wall clock with one driven by unscaled frame time
 * until the object is destroyed.
 */
#include "app/seeded_clock.h"

#include <cmath>

#include "platform/base/clock.h"
#include "platform/base/random.h"
#include "platform/loop/time.h"

namespace vr {

int64_t SeededClock::startTicks() { return Clock::toTicks({2026, 1, 1, 12, 0, 0, 0}); }

SeededClock::SeededClock(uint32_t seed) {
  Random::seed(seed);
  Clock::setNowOverride(startTicks());
}

SeededClock::~SeededClock() { Clock::setNowOverride(std::nullopt); }

void SeededClock::frameBegin() {
  // Counted from the start each frame, so rounding errors don't add up.
  Clock::setNowOverride(startTicks() + int64_t(std::llround(Time::unscaledTime() * double(Clock::kTicksPerSecond))));
}

}  // namespace vr
