#pragma once
// Where a stage's coin lines put their coins, and what makes a line unfit for the race.
#include "tools/stagebuild/stage_desc.h"

#include <string>
#include <vector>

namespace stagebuild {

struct CoinPoint {
  float x = 0, z = 0;
};

// A coin within this much road along and across from a bot's start mark would sit in or
// against the parked bot before it wakes; a lane away it is clear.
constexpr float kCoinBotClearanceAlong = 8.f, kCoinBotClearanceAcross = 1.5f;
// Coins keep this much road before the finish line, so a line is over before the race is.
constexpr float kCoinFinishClearance = 20.f;

// The coins of one line, in the order the car meets them (world x and z, on the ground).
std::vector<CoinPoint> coinPoints(const CoinLineDesc& c);

// One line of text per fault of the stage's coin lines: a coin outside the edge markers,
// behind the start, too near the finish line or too near a bot's start mark. Empty when sound.
std::vector<std::string> coinLineFaults(const StageDesc& d, float finishZ);

// Coins of all lines together.
int coinCount(const StageDesc& d);

}  // namespace stagebuild
