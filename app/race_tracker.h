#pragma once
// Watches the races of a run for the summary and --races: counts each race engine that ends,
// with its verdict and length, and the game-logic time of every live race frame. Stops the loop
// once the wanted number of races has finished (after the frame that booked the last one).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/loop/engine_system.h"
#include "platform/scene/handle.h"

namespace vr {
class Engine;
struct RunSummary;
}  // namespace vr

class clRaceTracker final : public vr::EngineSystem {
 public:
  // `maxRaces` < 0: no limit.
  clRaceTracker(vr::Engine& engine, int64_t maxRaces);
  void frameEnd() override;

  // Fills the race figures of `s` (the profile's level and money included).
  void fill(vr::RunSummary& s) const;

  int64_t races() const { return races_; }
  int64_t wins() const { return wins_; }

 private:
  vr::Engine& engine_;
  int64_t maxRaces_;
  vr::NodeRef engineNode_;   // the race engine being watched
  bool counted_ = false;     // its race has been counted
  bool sawEngine_ = false;
  double liveSince_ = -1;    // game time when its race went live
  int64_t races_ = 0, wins_ = 0, losses_ = 0;
  std::vector<double> raceSeconds_;
  std::vector<float> logicMs_;  // live race frames, the newest kCap
  size_t logicCursor_ = 0;
  // 65,536 frames (about 19 races): enough for the percentiles, and a soak of hundreds of
  // races does not grow by its own samples.
  static constexpr size_t kCap = 1 << 16;
};
