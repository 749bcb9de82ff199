#pragma once
// --seed: the random generator starts from the seed and the local wall clock that the game
// reads (saves, reseeds of the track's spawn lists) follows the game's own frames from a fixed
// date, so the same options give the same races.
#include <cstdint>

#include "platform/loop/engine_system.h"

namespace vr {

class SeededClock final : public EngineSystem {
 public:
  // Seeds the generator and sets the clock to its start; from then on the clock advances by the
  // frames' unscaled time.
  explicit SeededClock(uint32_t seed);
  ~SeededClock() override;
  void frameBegin() override;

  // The fixed date the clock starts from: 2026-01-01 12:00:00 local.
  static int64_t startTicks();
};

}  // namespace vr
