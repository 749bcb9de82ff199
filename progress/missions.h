#pragma once
// Missions: chains of goals over figures the game already keeps (races won, gold collected in
// races, upgrades bought, cars owned, achievements of the leaderboard service). Each chain
// shows its next goal; once the figure reaches it, its reward waits to be collected and is paid
// once, then the chain moves to its next goal. The chains are authored in "Game/Missions";
// what was collected, and the gold tally, live in missions.dat in the save folder. Main thread
// only.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

class clProfileManager;

enum class eMissionGoal : int32_t { RACES_WON = 0, GOLD_COLLECTED = 1, UPGRADES_BOUGHT = 2, CARS_OWNED = 3, ACHIEVEMENTS = 4 };
constexpr int32_t kMISSION_GOAL_COUNT = 5;

namespace vr {
template <>
struct EnumNames<eMissionGoal> {
  static constexpr std::pair<const char*, int> names[] = {
      {"RACES_WON", 0}, {"GOLD_COLLECTED", 1}, {"UPGRADES_BOUGHT", 2}, {"CARS_OWNED", 3}, {"ACHIEVEMENTS", 4}};
};
}  // namespace vr

// One chain: its goals in rising order, each with its reward.
struct stMissionChain {
  eMissionGoal goal = eMissionGoal::RACES_WON;
  std::vector<int64_t> targets;
  std::vector<int64_t> rewards;
  static void declareFields(vr::RecordFields<stMissionChain>& f);
};

class clMissionTable : public vr::Behaviour {
  VR_TYPE(clMissionTable, vr::Behaviour)

 public:
  static constexpr const char* cTABLE_PATH = "Game/Missions";
  std::vector<stMissionChain> missions;  // authored
  static void declare(vr::TypeBuilder<clMissionTable>& t);
  // The authored chains (at most cMAX_CHAINS), read under an inactive node of the current
  // world; a chain whose lists differ in length keeps the shorter. Empty (logged) when the
  // template does not load.
  static std::vector<stMissionChain> mLoad(const std::string& aPath = cTABLE_PATH);
};

// The figures the goals are measured on.
struct stMissionCounts {
  std::array<int64_t, kMISSION_GOAL_COUNT> value{};
  int64_t of(eMissionGoal g) const;
};

// missions.dat: version, the gold collected in races so far, then how many goals of each chain
// were collected.
struct stMissionRecord {
  static constexpr int32_t cVERSION = 1;
  static constexpr int32_t cMAX_CHAINS = 16;
  int32_t version = cVERSION;
  int64_t goldCollected = 0;
  std::vector<int32_t> collected;  // per chain
};

struct clMissionFile {
  static constexpr const char* cFILENAME = "missions.dat";
  static constexpr const char* cBAD_SUFFIX = ".bad";
  // Longest valid file: version, gold, count and cMAX_CHAINS counters.
  static constexpr size_t cMAX_BYTES = 4 + 8 + 4 + 4 * stMissionRecord::cMAX_CHAINS;

  static std::vector<uint8_t> mEncode(const stMissionRecord& aRecord);
  // False with the reason for a record that is short, of another version, or holds a count or
  // a figure out of range.
  static bool mDecode(std::span<const uint8_t> aBytes, stMissionRecord& aOut, std::string& aError);
  // The record of `aFolder` (ending in a separator): a missing file reads as a new record; an
  // unreadable or corrupt one is moved to missions.dat.bad with one log line and reads as new.
  static stMissionRecord mLoad(const std::string& aFolder);
  // Writes the record atomically; false (logged) on failure.
  static bool mSave(const std::string& aFolder, const stMissionRecord& aRecord);
};

struct clMissions {
  // The step chain `aIdx` shows next, or -1 when all its steps are collected.
  static int32_t mCurrentStep(const std::vector<stMissionChain>& aChains, const stMissionRecord& aRecord, size_t aIdx);
  // Its reward is reached and not yet collected.
  static bool mReady(const std::vector<stMissionChain>& aChains, const stMissionRecord& aRecord,
                     const stMissionCounts& aCounts, size_t aIdx);
  static int32_t mReadyCount(const std::vector<stMissionChain>& aChains, const stMissionRecord& aRecord,
                             const stMissionCounts& aCounts);
  // Pays the ready reward of chain `aIdx` once: the step is recorded as collected and saved
  // first, then the reward goes to the profile's money, which is saved. 0 (nothing paid) when
  // the chain is not ready or the record cannot be saved.
  static int64_t mCollect(clProfileManager& aProfile, const std::vector<stMissionChain>& aChains,
                          stMissionRecord& aRecord, const stMissionCounts& aCounts, size_t aIdx,
                          const std::string& aFolder);
  // The figures kept by the profile; achievements and the gold tally are the caller's.
  static stMissionCounts mProfileCounts(const clProfileManager& aProfile);
  // Adds a finished race's gold to the tally of the record in `aFolder`.
  static void mAddRaceGold(const std::string& aFolder, int64_t aGold);
};
