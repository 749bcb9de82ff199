/*
 * Turns a level number and a set of tuning values into the difficulty of a race, and works out a
 * bot speed the car can still catch. ChallengeForLevel scales its factors with the level and gets
 * most of its counts from one shared step rule. Nothing is kept between calls.
 */
#include "race/director/race_challenge.h"

#include <algorithm>

void stRaceChallenge::declareFields(vr::RecordFields<stRaceChallenge>& f) {
  f.add<&stRaceChallenge::botSpeedPerLevel>("botSpeedPerLevel");
  f.add<&stRaceChallenge::botSpeedMaxFactor>("botSpeedMaxFactor");
  f.add<&stRaceChallenge::catchShare>("catchShare");
  f.add<&stRaceChallenge::weaveFromLevel>("weaveFromLevel");
  f.add<&stRaceChallenge::weaveEveryLevels>("weaveEveryLevels");
  f.add<&stRaceChallenge::weaveRate>("weaveRate");
  f.add<&stRaceChallenge::laneRateShrinkPerLevel>("laneRateShrinkPerLevel");
  f.add<&stRaceChallenge::laneRateMinFactor>("laneRateMinFactor");
  f.add<&stRaceChallenge::lineFromLevel>("lineFromLevel");
  f.add<&stRaceChallenge::lineEveryLevels>("lineEveryLevels");
  f.add<&stRaceChallenge::lineMax>("lineMax");
  f.add<&stRaceChallenge::extraBotFromLevel>("extraBotFromLevel");
  f.add<&stRaceChallenge::extraBotEveryLevels>("extraBotEveryLevels");
  f.add<&stRaceChallenge::extraBotMax>("extraBotMax");
  f.add<&stRaceChallenge::obstacleFromLevel>("obstacleFromLevel");
  f.add<&stRaceChallenge::obstacleEveryLevels>("obstacleEveryLevels");
  f.add<&stRaceChallenge::obstacleMax>("obstacleMax");
  f.add<&stRaceChallenge::roadBlockFromLevel>("roadBlockFromLevel");
  f.add<&stRaceChallenge::obstacleHitPoints>("obstacleHitPoints");
}

namespace {
// How many of a thing a level has that starts at `from` and grows by one every `every` levels.
int32_t stepsFrom(int32_t level, int32_t from, int32_t every, int32_t most) {
  if (level < from || most <= 0) return 0;
  // With from 5, every 3 and most 4, level 5 gives 1, level 8 gives 2 and level 17 gives 4 instead
  // of 5. An every of 0 or less counts as 1, which avoids a division by zero.
  return std::min(most, 1 + (level - from) / std::max(every, 1));
}
}  // namespace

stChallengeLevel ChallengeForLevel(const stRaceChallenge& s, int32_t level) {
  stChallengeLevel c;
  if (level <= 0) return c;
  // The inner max keeps the upper bound from falling below 1, since std::clamp needs ordered
  // bounds. At 0.02 per level, level 10 gives 1.2 if the maximum allows it.
  c.speedFactor = std::clamp(1.f + s.botSpeedPerLevel * float(level), 1.f, std::max(1.f, s.botSpeedMaxFactor));
  c.weavers = stepsFrom(level, s.weaveFromLevel, s.weaveEveryLevels, 99);
  c.laneRateFactor = std::clamp(1.f - s.laneRateShrinkPerLevel * float(level), std::min(1.f, s.laneRateMinFactor), 1.f);
  c.laneChoicesMore = level / 3;
  c.lineBots = stepsFrom(level, s.lineFromLevel, s.lineEveryLevels, s.lineMax);
  c.extraBots = stepsFrom(level, s.extraBotFromLevel, s.extraBotEveryLevels, s.extraBotMax);
  c.obstacles = stepsFrom(level, s.obstacleFromLevel, s.obstacleEveryLevels, s.obstacleMax);
  c.roadBlocks = level >= s.roadBlockFromLevel;
  return c;
}

float CatchableBotSpeed(float aCarSpeed, float aWakeGap, float aTimeLeft, float aShare) {
  const float within = aTimeLeft * aShare;
  if (within <= 0) return 0;
  // For a car at 30, a gap of 40, 10 of time left and a share of 0.5, the gap must close within 5,
  // so the result is 30 - 40 / 5 = 22.
  return aCarSpeed - std::max(aWakeGap, 0.f) / within;
}
