#pragma once
// The rising challenge: how much harder a race gets with the player's level. The race director
// applies it to the built track before the race (clMaestro::mApplyChallenge): its bots get
// faster (never past the speed at which a car at full speed could still catch them before the
// finish), more of them weave between the edges and weave more often, some sit on the line the
// car starts on, more bots join, and later levels put obstacles and road blocks in the car's way.
// The settings are scene data of the race director ("challenge").
#include <cstdint>

#include "platform/templates/field_codec.h"

struct stRaceChallenge {
  float botSpeedPerLevel = 0.005f;  // bots' speed grows by this share per level...
  float botSpeedMaxFactor = 1.12f;  // ...up to this factor
  // A faster bot must stay catchable by a car at full speed within this share of the race
  // left when it wakes.
  float catchShare = 0.6f;
  int32_t weaveFromLevel = 2;       // from this level one more straight bot weaves...
  int32_t weaveEveryLevels = 3;     // ...every this many levels
  float weaveRate = 2.6f;           // seconds between a new weaver's lane choices (plus up to 1)
  float laneRateShrinkPerLevel = 0.01f;  // weavers choose lanes sooner with every level...
  float laneRateMinFactor = 0.8f;       // ...down to this share of their interval
  int32_t lineFromLevel = 4;        // from this level bots sit on the car's starting line...
  int32_t lineEveryLevels = 3;      // ...one more every this many levels...
  int32_t lineMax = 3;              // ...at most this many
  int32_t extraBotFromLevel = 3;    // from this level one more bot joins...
  int32_t extraBotEveryLevels = 4;  // ...every this many levels...
  int32_t extraBotMax = 3;          // ...at most this many
  int32_t obstacleFromLevel = 5;    // from this level obstacles stand on the road...
  int32_t obstacleEveryLevels = 2;  // ...one more every this many levels...
  int32_t obstacleMax = 4;          // ...at most this many
  int32_t roadBlockFromLevel = 10;  // from this level every other obstacle is a road block
  // Hit points of each obstacle the challenge places (0: its kind's own): enough that the car's
  // gun does not clear the line before the car gets there, so holding still has to steer.
  float obstacleHitPoints = 40;
  static void declareFields(vr::RecordFields<stRaceChallenge>& f);
};

// What the challenge asks of the race at one player level (0-based).
struct stChallengeLevel {
  float speedFactor = 1;
  int32_t weavers = 0;        // straight bots that start weaving
  float laneRateFactor = 1;   // weavers' lane intervals scaled by this
  int32_t laneChoicesMore = 0;  // weavers make this many more lane choices
  int32_t lineBots = 0;       // bots moved onto the car's starting line
  int32_t extraBots = 0;
  int32_t obstacles = 0;
  bool roadBlocks = false;
};

// The challenge of a player level; level 0 (and below) asks for nothing.
stChallengeLevel ChallengeForLevel(const stRaceChallenge& aSettings, int32_t aLevel);

// The fastest a bot may drive and still be caught: a bot that wakes `aWakeGap` ahead of a car
// whose full speed is `aCarSpeed`, with `aTimeLeft` seconds of race to go, must be caught within
// `aShare` of them.
float CatchableBotSpeed(float aCarSpeed, float aWakeGap, float aTimeLeft, float aShare);
