#pragma once
// What the missions are measured on, gathered from the profile, the missions file and the
// leaderboard service (its achievements count only while the player is signed in there, so
// asking never starts a sign-in).
#include <cstdint>
#include <string>

#include "progress/missions.h"

struct clMissionCounts {
  // The save folder the missions file lives in.
  static std::string mFolder();
  // The figures now, the gold tally taken from `aRecord`.
  static stMissionCounts mNow(const stMissionRecord& aRecord);
  // How many missions wait to be collected (reads the table and the file).
  static int32_t mReadyNow();
};
