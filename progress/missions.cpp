/*
 * Loads chains of goals from a node template, works out from a saved record and a set of counts
 * which step of each chain can be collected, and pays its reward. Progress is one counter per
 * chain, tied to the chain by index alone, so reordering the authored chains hands saved progress
 * to the wrong ones. Callers hold the chains, record and counts and pass them in. The record is
 * read from and written to a small binary file, and collecting saves it before the profile
 * receives the money.
 */
#include "progress/missions.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/byte_io.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "progress/car_shop.h"
#include "progress/profile_manager.h"

void stMissionChain::declareFields(vr::RecordFields<stMissionChain>& f) {
  f.add<&stMissionChain::goal>("goal");
  f.add<&stMissionChain::targets>("targets");
  f.add<&stMissionChain::rewards>("rewards");
}

void clMissionTable::declare(vr::TypeBuilder<clMissionTable>& t) { t.field<&clMissionTable::missions>("missions"); }

std::vector<stMissionChain> clMissionTable::mLoad(const std::string& aPath) {
  vr::World* w = vr::World::current();
  if (!w) return {};
  vr::SceneNode* holder = w->createNode("MissionTable");
  // Switched off before the instance is created under it, so the copy is not active in the world
  // while its data is read.
  holder->setActive(false);
  vr::SceneNode* copy = vr::instantiate(vr::NodeTemplate(aPath), holder);
  const clMissionTable* t = copy ? copy->getComponent<clMissionTable>() : nullptr;
  // Copied by value because destroying the holder takes the component with it; after that `t` is
  // only tested for null.
  std::vector<stMissionChain> out = t ? t->missions : std::vector<stMissionChain>();
  w->destroyImmediate(holder);
  if (!t) {
    vr::logLine("ERROR: clMissionTable: '" + aPath + "' has no missions; the missions page is empty");
    return out;
  }
  // The file stores at most cMAX_CHAINS counters. Progress of a chain beyond them would be lost on
  // save, and its rewards could be collected again.
  if (out.size() > size_t(stMissionRecord::cMAX_CHAINS)) out.resize(size_t(stMissionRecord::cMAX_CHAINS));
  for (stMissionChain& c : out) {
    // mCollect indexes `rewards` with a step that was checked against `targets` only, so both need
    // the same length: 5 targets with 3 rewards leave 3 steps.
    const size_t n = std::min(c.targets.size(), c.rewards.size());
    c.targets.resize(n);
    c.rewards.resize(n);
  }
  return out;
}

int64_t stMissionCounts::of(eMissionGoal g) const {
  // A goal outside the enum measures as 0 instead of reading past the array.
  const int32_t i = int32_t(g);
  return i >= 0 && i < kMISSION_GOAL_COUNT ? value[size_t(i)] : 0;
}

// ---- the file ----

std::vector<uint8_t> clMissionFile::mEncode(const stMissionRecord& aRecord) {
  vr::ByteWriter w;
  w.i32(aRecord.version);
  w.i64(aRecord.goldCollected);
  const size_t n = std::min(aRecord.collected.size(), size_t(stMissionRecord::cMAX_CHAINS));
  w.i32(int32_t(n));
  for (size_t i = 0; i < n; ++i) w.i32(aRecord.collected[i]);
  return w.take();
}

bool clMissionFile::mDecode(std::span<const uint8_t> aBytes, stMissionRecord& aOut, std::string& aError) {
  vr::ByteReader r(aBytes);
  // Decoded into a local record, so `aOut` stays as it was on every failure.
  stMissionRecord rec;
  int32_t count = 0;
  if (!r.i32(rec.version) || !r.i64(rec.goldCollected) || !r.i32(count)) {
    aError = "the file ends early";
    return false;
  }
  if (rec.version != stMissionRecord::cVERSION) {
    aError = "version " + std::to_string(rec.version) + " is not " + std::to_string(stMissionRecord::cVERSION);
    return false;
  }
  if (rec.goldCollected < 0) {
    aError = "a negative gold tally";
    return false;
  }
  // Tested before the resize, so a damaged count cannot ask for a huge allocation.
  if (count < 0 || count > stMissionRecord::cMAX_CHAINS) {
    aError = "a count of " + std::to_string(count) + " chains";
    return false;
  }
  rec.collected.resize(size_t(count));
  for (int32_t& c : rec.collected) {
    if (!r.i32(c)) {
      aError = "the file ends early";
      return false;
    }
    if (c < 0) {
      aError = "a negative step";
      return false;
    }
  }
  aOut = std::move(rec);
  return true;
}

stMissionRecord clMissionFile::mLoad(const std::string& aFolder) {
  const std::string path = aFolder + cFILENAME;
  if (!vr::Files::exists(path)) return {};
  std::vector<uint8_t> bytes;
  std::string error;
  stMissionRecord rec;
  // One byte past the longest valid file tells a file that is too long.
  if (vr::Files::readAll(path, bytes, &error, cMAX_BYTES + 1)) {
    if (bytes.size() > cMAX_BYTES)
      error = "longer than " + std::to_string(cMAX_BYTES) + " bytes";
    else if (mDecode(bytes, rec, error))
      return rec;
  }
  std::error_code ec;
  // Reached when the read fails, the file is too long or decoding refuses it. The error_code
  // overload reports a failed rename in the log line instead of throwing.
  std::filesystem::rename(path, path + cBAD_SUFFIX, ec);
  vr::logLine("WARNING: clMissionFile::mLoad: " + path + ": " + error + "; the missions start over" +
              (ec ? " (could not move it aside: " + ec.message() + ")" : " (moved to " + path + cBAD_SUFFIX + ")"));
  return {};
}

bool clMissionFile::mSave(const std::string& aFolder, const stMissionRecord& aRecord) {
  std::string error;
  if (vr::Files::atomicWrite(aFolder + cFILENAME, mEncode(aRecord), &error)) return true;
  vr::logLine("clMissionFile::mSave -> Exception: " + error);
  return false;
}

// ---- the rules ----

int32_t clMissions::mCurrentStep(const std::vector<stMissionChain>& aChains, const stMissionRecord& aRecord,
                                 size_t aIdx) {
  if (aIdx >= aChains.size()) return -1;
  // The number of collected steps is also the index of the next one: with 3 targets, a counter of
  // 2 gives step 2 and a counter of 3 gives -1. A chain the record does not reach yet starts at 0.
  const int32_t done = aIdx < aRecord.collected.size() ? aRecord.collected[aIdx] : 0;
  return size_t(done) < aChains[aIdx].targets.size() ? done : -1;
}

bool clMissions::mReady(const std::vector<stMissionChain>& aChains, const stMissionRecord& aRecord,
                        const stMissionCounts& aCounts, size_t aIdx) {
  const int32_t step = mCurrentStep(aChains, aRecord, aIdx);
  if (step < 0) return false;
  const stMissionChain& c = aChains[aIdx];
  // The gold tally lives in the record, so a GOLD_COLLECTED entry in `aCounts` is ignored.
  const int64_t figure = c.goal == eMissionGoal::GOLD_COLLECTED ? aRecord.goldCollected : aCounts.of(c.goal);
  // Targets are compared with the running total, which does not restart after a step. With a
  // figure of 50 and targets 10, 25 and 100, the first two steps can be collected one after the
  // other and the third waits.
  return figure >= c.targets[size_t(step)];
}

int32_t clMissions::mReadyCount(const std::vector<stMissionChain>& aChains, const stMissionRecord& aRecord,
                                const stMissionCounts& aCounts) {
  int32_t n = 0;
  // A chain counts once, even when its figure has passed several targets.
  for (size_t i = 0; i < aChains.size(); ++i) n += mReady(aChains, aRecord, aCounts, i) ? 1 : 0;
  return n;
}

int64_t clMissions::mCollect(clProfileManager& aProfile, const std::vector<stMissionChain>& aChains,
                             stMissionRecord& aRecord, const stMissionCounts& aCounts, size_t aIdx,
                             const std::string& aFolder) {
  if (!mReady(aChains, aRecord, aCounts, aIdx)) return 0;
  const int32_t step = mCurrentStep(aChains, aRecord, aIdx);
  // Changed in a copy, so after a failed save the caller's record still agrees with the file and
  // the step can be tried again.
  stMissionRecord next = aRecord;
  // Chains skipped over get 0: collecting chain 3 first on an empty record stores 0, 0, 0, 1.
  if (next.collected.size() <= aIdx) next.collected.resize(aIdx + 1, 0);
  next.collected[aIdx] = step + 1;
  // Recorded before paying: a failed save pays nothing, so no reward is ever paid twice.
  if (!clMissionFile::mSave(aFolder, next)) return 0;
  aRecord = std::move(next);
  // A negative authored reward pays 0 rather than taking money away.
  const int64_t reward = std::max<int64_t>(0, aChains[aIdx].rewards[size_t(step)]);
  aProfile.mAddShopTokens(reward);
  aProfile.mSaveData();
  vr::logLine("clMissions: mission " + std::to_string(aIdx) + " step " + std::to_string(step) + " paid " +
              std::to_string(reward));
  return reward;
}

stMissionCounts clMissions::mProfileCounts(const clProfileManager& aProfile) {
  stMissionCounts c;
  const auto idle = aProfile.mGetIdleData();
  c.value[size_t(eMissionGoal::RACES_WON)] = std::max(0, aProfile.mGetLevel());
  // Widening the first term makes the whole sum 64-bit, so large levels cannot overflow it. Levels
  // 3, 0, 2 and 1 give 6.
  c.value[size_t(eMissionGoal::UPGRADES_BOUGHT)] =
      int64_t(std::max(0, idle.strengthLevel)) + std::max(0, idle.speedLevel) + std::max(0, idle.skippingLevel) +
      std::max(0, idle.offlineLevel);
  c.value[size_t(eMissionGoal::CARS_OWNED)] = clCarShop::mOwnedCount(aProfile);
  return c;
}

void clMissions::mAddRaceGold(const std::string& aFolder, int64_t aGold) {
  if (aGold <= 0) return;
  // Works on the file, not on a record in memory. A caller holding one must load it again
  // afterwards, or its next mCollect writes the old tally back.
  stMissionRecord rec = clMissionFile::mLoad(aFolder);
  rec.goldCollected += aGold;
  clMissionFile::mSave(aFolder, rec);
}
