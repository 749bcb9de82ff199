/*
 * Collects the figures that missions are measured against and counts how many are ready. mReadyNow
 * loads the record once and hands the same copy to mNow and to the count.
 */
#include "menus/mission_counts.h"

#include "platform/device/social_platform.h"
#include "progress/profile_manager.h"
#include "services/game_center.h"
#include "core/aux_functions.h"
#include "core/game_refs.h"

std::string clMissionCounts::mFolder() { return clAuxFunctions::mGetApplicationSavePath(); }

stMissionCounts clMissionCounts::mNow(const stMissionRecord& aRecord) {
  stMissionCounts c;
  // This assignment replaces the whole struct, so it must come before the gold and achievement
  // figures are written.
  if (const clProfileManager* p = clGameRefs::pProfileManager.get()) c = clMissions::mProfileCounts(*p);
  c.value[size_t(eMissionGoal::GOLD_COLLECTED)] = aRecord.goldCollected;
  int64_t achieved = 0;
  if (vr::social::SocialPlatform::isAuthenticated())
    if (const auto& list = clGameCenter::pInstance().pAchievements())
      for (const vr::social::Achievement& a : *list) achieved += a.completed ? 1 : 0;
  c.value[size_t(eMissionGoal::ACHIEVEMENTS)] = achieved;
  return c;
}

int32_t clMissionCounts::mReadyNow() {
  const stMissionRecord rec = clMissionFile::mLoad(mFolder());
  return clMissions::mReadyCount(clMissionTable::mLoad(), rec, mNow(rec));
}
