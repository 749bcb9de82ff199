// The race director's generated level: a start piece, links and hubs in turn, and the end piece,
// drawn from the global generator (the hubs through the class-wide weighted selector), or
// replayed after a lost race.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "race/director/level_data.h"
#include "race/director/maestro.h"

namespace {
// A draw Range(0, count) of the global generator.
int32_t draw(size_t count) { return vr::Random::rangeInt(0, static_cast<int>(count)); }

bool contains(const std::vector<int32_t>& aList, int32_t aValue) {
  return std::find(aList.begin(), aList.end(), aValue) != aList.end();
}
}  // namespace

// Three sources are tried in order: the level's rig, the list kept from the lost race, then a
// fresh draw. The two cursors and aHubsUsed belong to the caller and live for one build, so
// successive calls walk on through the same lists. Only a fresh draw is added to hubLotteryList;
// the rig and replay branches leave it as it is.
int32_t clMaestro::mNextHub(bool aRigged, int32_t aPlayerLevel, size_t& aRigCursor, size_t& aReplayCursor,
                            std::vector<int32_t>& aHubsUsed) {
  const int32_t hubCount = static_cast<int32_t>(prefHubPlatform.size());
  if (aRigged) {
    if (DEBUG_HubPlatform != -1) return DEBUG_HubPlatform;
    // The table pointer and the index are used unchecked; GenerateLevelMap sets aRigged only after
    // testing both.
    const std::vector<int32_t>& rig =
        clLevelDataContainer::GetInstance()->hardcodedHubs[static_cast<size_t>(aPlayerLevel)].hubRig;
    if (aRigCursor < rig.size()) {
      // The cursor moves on even when the entry turns out invalid, so a bad entry costs one hub
      // and the rest keep their places.
      int32_t v = rig[aRigCursor++];
      if (v < 0 || v >= hubCount) {
        vr::logLine("ERROR: invalid hub rig index on level: " + std::to_string(aPlayerLevel));
        v = avgSelectorHub.GetAveragedIndex();
      }
      return v;
    }
    vr::logLine("Warning: not enough hub entries on hub lottery rig in level container for level: " +
                std::to_string(aPlayerLevel));
    return avgSelectorHub.GetAveragedIndex();
  }
  if (pReplayingLostLevel) {
    if (DEBUG_HubPlatform != -1) return DEBUG_HubPlatform;
    if (aReplayCursor < hubLotteryList.size()) return hubLotteryList[aReplayCursor++];
    // The level changed since the lost race: the list holds fewer hubs than this level needs.
    vr::logLine("WARNING: hub lottery list has no entry left for the replayed level; selecting a new hub");
    return avgSelectorHub.GetAveragedIndex();
  }
  int32_t v = avgSelectorHub.GetAveragedIndex();
  int32_t redraws = 0;
  // After cMAX_REPEAT_REDRAWS redraws the last draw is taken without another look, which ends the
  // loop when every hub has been used.
  while (contains(aHubsUsed, v)) {
    v = avgSelectorHub.GetAveragedIndex();
    if (++redraws >= cMAX_REPEAT_REDRAWS) {
      vr::logLine("WARNING: Hub repeat check cycle reached max iterations. Is there only one hub defined?");
      break;
    }
  }
  aHubsUsed.push_back(v);
  // The draw itself is stored, even when the return below gives DEBUG_HubPlatform instead.
  hubLotteryList.push_back(v);
  return DEBUG_HubPlatform != -1 ? DEBUG_HubPlatform : v;
}

bool clMaestro::GenerateLevelMap(int32_t levelLenght) {
  if (levelLenght < 0) {
    vr::logLine("WARNING: negative generated level length " + std::to_string(levelLenght) + "; using 0");
    levelLenght = 0;
  }
  const int32_t playerLvl = mPlayerLevel();
  const clLevelDataContainer* table = clLevelDataContainer::GetInstance();
  // The order of the tests matters: the null and sign checks come before the table is read and the
  // level is cast to an unsigned index.
  const bool rigged =
      table && playerLvl >= 0 && static_cast<size_t>(playerLvl) < table->hardcodedHubs.size();
  if (rigged) vr::logLine("Rigging Hub Lottery for level: " + std::to_string(playerLvl));
  if (!pReplayingLostLevel) hubLotteryList.clear();

  std::vector<int32_t> linksUsed;
  std::vector<int32_t> hubsUsed;
  size_t rigCursor = 0;
  size_t replayCursor = 0;

  // Two slots more than the pieces between: for length 5 the track has 7, the loop fills 1 to 5 as
  // link, hub, link, hub, link, and the end piece takes 6.
  track.mResize(static_cast<size_t>(levelLenght) + 2);
  if (!mSetupStartPiece()) return false;

  for (int32_t i = 1; i <= levelLenght; ++i) {
    const bool isLink = (i % 2) == 1;
    int32_t idx = 0;
    if (isLink) {
      if (DEBUG_LinkPlatform == -1) {
        // Links have no rig or stored list, so a replay draws them here as well.
        idx = draw(prefLinkPlatforms.size());
        int32_t redraws = 0;
        while (contains(linksUsed, idx)) {
          idx = draw(prefLinkPlatforms.size());
          if (++redraws >= cMAX_REPEAT_REDRAWS) {
            vr::logLine("WARNING: Link repeat check cycle reached max iterations. Is there only one Link defined?");
            break;
          }
        }
        linksUsed.push_back(idx);
      } else {
        idx = DEBUG_LinkPlatform;
      }
    } else {
      idx = mNextHub(rigged, playerLvl, rigCursor, replayCursor, hubsUsed);
    }
    if (DEBUG_DisplayPatternString) debugPatternString += (isLink ? "-L" : "-H") + std::to_string(idx);
    const clTrackAssembler::stCloneErrors errors{"ERROR: Unable to generate platform with index : ",
                                                 "ERROR: Unable to retrieve platform script with prefab index: ",
                                                 isLink ? " Link Array" : " Hub Array"};
    if (!track.mAppend(*mPieceParent(), isLink ? prefLinkPlatforms : prefHubPlatform, idx, errors, i, {})) return false;
  }
  return mSetupEndPiece(levelLenght + 1);
}
