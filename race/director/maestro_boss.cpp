// The race director's boss levels: which levels have a boss, the finish of an on-the-fly race
// and the record of the bosses beaten.
#include <algorithm>
#include <string>

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "progress/profile_manager.h"
#include "race/car/jumper.h"
#include "race/director/maestro.h"
#include "core/game_refs.h"

int32_t clMaestro::mBossNumberForLevel(int32_t aPlayerLevel) {
  const int64_t shown = int64_t(aPlayerLevel) + 1;
  if (shown < cFIRST_BOSS_LEVEL || (shown - cFIRST_BOSS_LEVEL) % cBOSS_LEVEL_EVERY != 0) return 0;
  return static_cast<int32_t>((shown - cFIRST_BOSS_LEVEL) / cBOSS_LEVEL_EVERY + 1);
}

void clMaestro::mCheckOnTheFlyFinish() {
  if (raceIsOver || !mBossBeaten()) return;
  const vr::SceneNode* exit = playerExitPos.get();
  if (!exit || clJumper::staticPlayerPosition.z < exit->position().z) return;
  vr::logLine("Crossed the finish line of the on-the-fly track");
  EventRaceEnded();
}

void clMaestro::mRecordBossBeaten() {
  if (bossNumber <= 0) return;
  clProfileManager* p = clGameRefs::pProfileManager.get();
  if (!p) return;
  // The boss level is recorded as the player counts levels; the win has not booked it yet.
  const int32_t level = p->mGetLevel() + 1;
  if (level > p->mGetBossLevel()) {
    p->mSetBossLevel(level);
    vr::logLine("clMaestro: boss of level " + std::to_string(level) + " beaten");
  }
}
