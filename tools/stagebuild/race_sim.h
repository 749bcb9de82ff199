#pragma once
// Plays a race on a stage frame by frame at 60 frames per second, with the rules the game uses
// for the playhead, the cursor, the car's speed and the bots, to prove a stage is winnable by
// holding full speed and lost by coasting.
#include "tools/stagebuild/keyframes.h"

#include <vector>

namespace stagebuild {

struct RaceResult {
  bool won = false;
  int botsAhead = 0;          // when the car reached the finish line (at the end of the video if never)
  double endTime = 0;         // real seconds until the video ended
  double finishTime = -1;     // real seconds until the car reached the finish line (-1: never)
  double lastPassTime = -1;   // real seconds when the last bot fell behind (-1: some never did)
  double playerZ = 0;         // at the end
  double leaderZ = 0;         // furthest bot at the end
  std::vector<double> passTimes;  // per bot, -1 when never passed
  // Narrowest free width between the edge markers that the bots level with the car left
  // over during the race (each bot blocking kCarHalfWidth either side): room to steer by.
  double minSteerGap = 1e9;
  double minSteerGapTime = 0;
};

// hold: the finger is down the whole race (speed rises from 0 to full);
// otherwise the car coasts at its minimum speed from the start.
RaceResult simulateRace(const StageDesc& d, const std::vector<Keyframe>& keys, const Timing& tm, bool hold);

float finishLineZ(const StageDesc& d, const Timing& tm);

}  // namespace stagebuild
