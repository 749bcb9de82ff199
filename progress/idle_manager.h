#pragma once
// The upgrade economy: four parameters (strength, speed, skipping, offline) with levels 0 to
// 100, the cost of each next level, the values and percentages the menus show, the unlock
// target that gates speed on the player's level, and money earned while away. The money is the
// profile's; the levels are mirrored into the profile's idle block and saved after every
// upgrade. One manager in the scene, reached through GetInstance(); main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"
#include "progress/profile_defs.h"

class clProfileManager;
namespace vr {
class SceneNode;
}

class clIdleManager : public vr::Behaviour {
  VR_TYPE(clIdleManager, vr::Behaviour)

 public:
  using stIdleData = clProfileManagerDefs::stIdleData;

  // One segment of the linear costs: from `level` on, cost = offset + multiplier * level * base.
  struct stLinearUpgrade {
    int32_t level;
    int32_t offset;
    float multiplier;
  };

  static constexpr int64_t cCOST_BASE_STRENGTH = 200;
  static constexpr int64_t cCOST_BASE_SPEED = 200;
  static constexpr int64_t cCOST_BASE_SKIPPING = 200;
  static constexpr int64_t cCOST_BASE_OFFLINE = 200;
  static constexpr float cPROGRESSION_POWER_STRENGTH = 1.16f;
  static constexpr float cPROGRESSION_POWER_SPEED = 1.16f;
  static constexpr float cPROGRESSION_POWER_SKIPPING = 1.16f;
  static constexpr float cPROGRESSION_POWER_OFFLINE = 1.16f;
  static constexpr int32_t cSWITCH_TO_LINEAR_COST_AT_LEVEL = 10;
  static constexpr std::array<stLinearUpgrade, 4> cLINEAR_UPGRADE_DATA = {{
      {30, -350, 0.6f},
      {50, -600, 0.7f},
      {75, -600, 0.8f},
      {90, 0, 1.0f},
  }};
  static constexpr int32_t cMAX_LEVEL = 100;
  static constexpr float cOFFLINE_UPGRADES_PER_HOUR = 1.0f;
  static constexpr int64_t cOFFLINE_MINIMUM_MINUTES_TO_EARN = 2;
  // Time away beyond one day earns nothing more.
  static constexpr int64_t cOFFLINE_MAXIMUM_MINUTES_TO_EARN = 1440;
  static constexpr int32_t cUNLOCK_TARGET_BASE = 2;
  static constexpr int32_t cVIDEO_REWARD_TARGET_COLLECT_END_RUN = 0;
  static constexpr int32_t cVIDEO_REWARD_TARGET_COLLECT_OFFLINE = 1;
  // Popup kinds this manager asks for.
  static constexpr int32_t cPOPUP_ID_JUST_SPINNER = 8;
  static constexpr int32_t cPOPUP_ID_END_RUN = 16;

  // The manager, or null before one exists or after it is destroyed.
  static clIdleManager* GetInstance() { return instance.get(); }

  // Copies the five levels from the profile's idle block (levels outside 0 to 100 and a negative
  // target are clamped, with a log line) and sets idleSystemInitialized. False without a profile.
  bool LoadData();
  // Writes the five levels to the profile with lastSession = now and saves the file.
  bool SaveData();

  // Cost of the next level of a parameter at `level`: geometric below level 10, then linear by
  // segments, in 32-bit floats like the figures the menus show.
  static int64_t GetUpgradeCostForLevel(int32_t level, int64_t costBase, float progressionPower);
  int64_t GetStrengthUpgradeCost() const;
  int64_t GetSpeedUpgradeCost() const;
  int64_t GetSkippingUpgradeCost() const;
  int64_t GetOfflineUpgradeCost() const;

  // level / 100, from 0.0 to 1.0.
  float GetStrengthForCurrentLevel() const;
  float GetSpeedForCurrentLevel() const;
  float GetSkippingForCurrentLevel() const;
  // 1 + offlineLevel / 10 (integer division).
  int32_t GetOfflineForCurrentLevel() const;
  // What the race makes of the FIRE POWER (speed) and HEALTH (skipping) tabs: 1 + level / 10,
  // so each level adds the tenth the tabs' "... % more damage" texts count (1.0 at level 0).
  float GetDamageMultiplierForCurrentLevel() const { return mMultiplierForLevel(speedLevel); }
  float GetHealthMultiplierForCurrentLevel() const { return mMultiplierForLevel(skippingLevel); }
  static float mMultiplierForLevel(int32_t level) { return 1.0f + float(level) * 0.1f; }

  // 1 + 10 * level, as shown on the tabs.
  static int32_t GetPercentageForLevel(int32_t level);
  int32_t GetStrengthPercentage() const { return GetPercentageForLevel(strengthLevel); }
  int32_t GetSpeedPercentage() const { return GetPercentageForLevel(speedLevel); }
  int32_t GetSkippingPercentage() const { return GetPercentageForLevel(skippingLevel); }
  int32_t GetOfflinePercentage() const { return GetPercentageForLevel(offlineLevel); }

  // The player level that unlocks the next speed upgrade: 2 * targetLevel + 1.
  int32_t GetCurrentTarget() const;
  // Moves the target to the first 2k + 1 above `playerLevel` when the player has reached it;
  // returns the target.
  int32_t GetNewTarget(int32_t playerLevel);

  // Adds the next level: unless forFree, the cost is taken from the profile's money, which
  // floors at 0. The callers (the menus) check the money, the top level and the lock first.
  // False only without a profile. Saves after every upgrade.
  bool UpgradeParameterStrength(bool forFree);
  bool UpgradeParameterSkipping(bool forFree);
  bool UpgradeParameterOffline(bool forFree);
  // Costs no money, whatever forFree says; moves the target past the player's level. The
  // menus offer it only while the player's level reaches GetCurrentTarget().
  bool UpgradeParameterSpeed(bool forFree);

  // Truncation of (offline upgrade cost / 60) in 32-bit floats.
  int64_t GetOfflineEarningsPerMinute() const;
  // 0 below two minutes (negative included); at most one day counts.
  int64_t GetOfflineEarningsForMinutes(int64_t minutes) const;
  // Whole minutes from one local date-time to another; negative when the clock went back, 0
  // (with a log line) when either tick count is not a valid date-time.
  static int64_t GetOfflineMinutesBetween(int64_t fromTicks, int64_t toTicks);
  // Earnings for the time between two local date-times (0 when the clock went back).
  int64_t GetOfflineEarningsBetween(int64_t fromTicks, int64_t toTicks) const {
    return GetOfflineEarningsForMinutes(GetOfflineMinutesBetween(fromTicks, toTicks));
  }

  // The end-of-run box: a yes/no popup of kind 16 answering "NTF_BTN_COLLECT_RUN", without
  // shadow. Logged when there is no popup manager.
  void FireCollectRunMoneyPopup();
  // The waiting box: a popup of kind 8 without buttons that stays until HasVideoRewardResult;
  // its id goes to pPopUpInterID (-1 when it could not open).
  void FireLockPopup();
  // Closes the waiting box, if one is open.
  void HasVideoRewardResult(bool completed);

  void mInterstitialCallback() { triggerGameOver = true; }
  void ResetForNewRun() {
    runHasEnded = false;
    triggerGameOver = false;
  }
  // Clones "Particles/PAR_" + aParticle at world position aPosition under the playfield's
  // particle folder (the scene root without a playfield). Null for an empty name.
  vr::SceneNode* mFireParticle(const std::string& aParticle, vr::Vec3 aPosition);

  // Paying out run money through this manager is not wired: it does nothing (the run's money is
  // booked by the game manager, the car and the game-over menu).
  void CollectRunMoney(bool doubleAmount) { (void)doubleAmount; }
  // Pays the offline earnings found by EvaluateOfflineEarnings (once) and stamps the session
  // time, so the same time away never pays twice.
  void CollectOfflineMoney(bool doubleAmount);
  void EvaluateDelayedOfflineEarnings() {}
  // The money earned since the idle block's last save (0 when the profile never stamped a time,
  // or when less than two minutes passed); kept for CollectOfflineMoney and returned.
  int64_t EvaluateOfflineEarnings(bool delayed);
  int64_t mPendingOfflineEarnings() const { return pendingOfflineEarnings; }

  // Message handlers.
  void NTF_BTN_COLLECT_RUN() {}
  void NTF_BTN_COLLECT_OFFLINE() { CollectOfflineMoney(false); }
  void NTF_FIRE_COLLECT_RUN_MONEY_POPUP() { FireCollectRunMoneyPopup(); }

  static void declare(vr::TypeBuilder<clIdleManager>& t);

  int32_t strengthLevel = 0;
  int32_t speedLevel = 0;
  int32_t skippingLevel = 0;
  int32_t offlineLevel = 0;
  int32_t targetLevel = 0;

  bool runHasEnded = false;
  bool triggerGameOver = false;
  bool DEBUG_GetOfflineEarnings = false;  // scene: log lines of GetOfflineEarningsForMinutes
  int32_t pPopUpInterID = -1;

  // Carried for the flows that are not wired; nothing reads them.
  int32_t videoRewardTarget = -1;
  vr::Vec3 vectorParticleCollect{0, 0, -4};
  int64_t runScore = 0;
  bool delayedIdleEarningsEvaluationRequest = false;
  float delayedApplicationStartupEvaluation = 0;
  bool DEBUG_Verbose = false;
  int32_t DEBUG_OfflineMinutes = 0;
  bool DEBUG_ShowOffLinePopup = false;
  bool collectingOfflinePopupActive = false;
  stIdleData delayedData;

  static inline vr::Ref<clIdleManager> instance;
  static inline bool idleSystemInitialized = false;

 protected:
  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  // The profile, loading the levels first if that has not happened (so an upgrade never writes
  // zero levels over saved ones); null with a log line naming `aOperation` when there is none.
  clProfileManager* mProfileForUpgrade(const char* aOperation);
  // The shared steps of the three upgrades that cost money.
  bool mUpgradePaid(int32_t& aLevel, int64_t aCost, bool aForFree);
  // The target index that puts the target above `playerLevel`, never below `aFrom`.
  static int32_t mTargetIndexPast(int32_t aFrom, int32_t playerLevel);

  bool pObserving = false;
  int64_t pendingOfflineEarnings = 0;
};
