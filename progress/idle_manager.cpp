/*
 * Keeps upgrade levels in memory and mirrors them into the profile, which holds the money and the
 * time of the last save. An upgrade makes sure the levels are loaded, takes the cost where there
 * is one, raises the level and saves. Offline earnings run in two steps: EvaluateOfflineEarnings
 * turns the time since the last save into a pending amount, and CollectOfflineMoney pays it and
 * saves. The instance reference and the loaded flag are static, so creating or destroying a
 * manager has to keep them in step.
 */
#include "progress/idle_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/clock.h"
#include "platform/base/log.h"
#include "platform/templates/node_template.h"
#include "progress/profile_manager.h"
#include "core/aux_functions.h"
#include "core/game_defs.h"
#include "core/game_refs.h"
#include "core/popup_link.h"
#include "core/notification_center.h"
#include "core/notification_names.h"
#include "core/playfield.h"

namespace {
// One list serves both adding and removing the observers, so the two cannot drift apart.
constexpr const char* kObservedNames[] = {
    clNotificationNames::NTF_BTN_COLLECT_RUN,
    clNotificationNames::NTF_BTN_COLLECT_OFFLINE,
    clNotificationNames::NTF_FIRE_COLLECT_RUN_MONEY_POPUP,
};
constexpr int64_t kTicksPerMinute = 60 * vr::Clock::kTicksPerSecond;
constexpr float kStartupEvaluationDelay = 10;

// A level read from the file that the economy cannot take, brought into 0..cMAX_LEVEL.
int32_t clampLoadedLevel(const char* aName, int32_t aLevel) {
  const int32_t kept = std::clamp(aLevel, 0, clIdleManager::cMAX_LEVEL);
  if (kept != aLevel)
    vr::logLine(std::string("WARNING: clIdleManager::LoadData: ") + aName + " " + std::to_string(aLevel) +
                " is outside 0 to " + std::to_string(clIdleManager::cMAX_LEVEL) + "; using " + std::to_string(kept));
  return kept;
}
}  // namespace

void clIdleManager::declare(vr::TypeBuilder<clIdleManager>& t) {
  t.field<&clIdleManager::DEBUG_GetOfflineEarnings>("DEBUG_GetOfflineEarnings")
      .field<&clIdleManager::DEBUG_Verbose>("DEBUG_Verbose")
      .field<&clIdleManager::DEBUG_OfflineMinutes>("DEBUG_OfflineMinutes")
      .field<&clIdleManager::DEBUG_ShowOffLinePopup>("DEBUG_ShowOffLinePopup")
      .field<&clIdleManager::vectorParticleCollect>("vectorParticleCollect");
  // FireCollectRunMoneyPopup spells "NTF_BTN_COLLECT_RUN" out as a string, so renaming that
  // handler means changing it there too.
  t.handler<&clIdleManager::NTF_BTN_COLLECT_RUN>("NTF_BTN_COLLECT_RUN")
      .handler<&clIdleManager::NTF_BTN_COLLECT_OFFLINE>("NTF_BTN_COLLECT_OFFLINE")
      .handler<&clIdleManager::NTF_FIRE_COLLECT_RUN_MONEY_POPUP>("NTF_FIRE_COLLECT_RUN_MONEY_POPUP");
}

void clIdleManager::onCreate() {
  // The newest manager wins; the older one stays alive but is no longer reached through
  // GetInstance.
  if (clIdleManager* other = instance.get(); other && other != this)
    vr::logLine("WARNING: clIdleManager: a second idle manager on '" + node().name() + "' replaces the one on '" +
                other->node().name() + "'");
  instance = this;
  idleSystemInitialized = false;  // this manager's levels are zero until it loads them
  triggerGameOver = false;
  runHasEnded = false;
  delayedApplicationStartupEvaluation = kStartupEvaluationDelay;
}

void clIdleManager::onStart() {
  for (const char* name : kObservedNames) clNotificationCenter::AddObserver(this, name);
  pObserving = true;
}

void clIdleManager::onDestroy() {
  // A manager destroyed before onStart never registered, so it has nothing to remove.
  if (pObserving)
    for (const char* name : kObservedNames) clNotificationCenter::RemoveObserver(this, name);
  pObserving = false;
  // A manager that was already replaced must not clear the reference or the loaded flag, as both
  // now belong to its successor.
  if (instance.get() == this || !instance) {
    instance = {};
    idleSystemInitialized = false;
  }
}

// ---- persistence ----

bool clIdleManager::LoadData() {
  clProfileManager* profile = clGameRefs::pProfileManager.get();
  if (!profile) {
    vr::logLine("ERROR: clIdleManager::LoadData: there is no profile store; the levels stay as they are");
    return false;
  }
  const stIdleData d = profile->mGetIdleData();
  strengthLevel = clampLoadedLevel("strengthLevel", d.strengthLevel);
  speedLevel = clampLoadedLevel("speedLevel", d.speedLevel);
  skippingLevel = clampLoadedLevel("skippingLevel", d.skippingLevel);
  offlineLevel = clampLoadedLevel("offlineLevel", d.offlineLevel);
  // The target is 2t + 1 in 32 bits.
  constexpr int32_t kMaxTargetIndex = (std::numeric_limits<int32_t>::max() - 1) / cUNLOCK_TARGET_BASE;
  // The highest index allowed is 1073741823, whose target is exactly 2147483647, the largest
  // 32-bit value.
  targetLevel = std::clamp(d.targetLevel, 0, kMaxTargetIndex);
  if (targetLevel != d.targetLevel)
    vr::logLine("WARNING: clIdleManager::LoadData: targetLevel " + std::to_string(d.targetLevel) +
                " is out of range; using " + std::to_string(targetLevel));
  // Set only after a successful copy. Without a profile the flag keeps its value, so a first load
  // that failed is tried again by the next upgrade or offline evaluation.
  idleSystemInitialized = true;
  return true;
}

bool clIdleManager::SaveData() {
  clProfileManager* profile = clGameRefs::pProfileManager.get();
  if (!profile) {
    vr::logLine("ERROR: clIdleManager::SaveData: there is no profile store; nothing saved");
    return false;
  }
  stIdleData d;
  d.strengthLevel = strengthLevel;
  d.speedLevel = speedLevel;
  d.skippingLevel = skippingLevel;
  d.offlineLevel = offlineLevel;
  d.targetLevel = targetLevel;
  // Every save moves the start of the offline period, upgrades included. EvaluateOfflineEarnings
  // therefore has to run before the first save of a session, or the time away is lost.
  d.lastSession = vr::Clock::localNowTicks();
  profile->mSetIdleData(d);
  return profile->mSaveData();
}

// ---- costs, values, percentages ----

int64_t clIdleManager::GetUpgradeCostForLevel(int32_t level, int64_t costBase, float progressionPower) {
  const float base = float(costBase);
  if (level < cSWITCH_TO_LINEAR_COST_AT_LEVEL) {
    // The power in double, rounded once to float: a correctly rounded 32-bit power.
    const float growth = float(std::pow(double(progressionPower), double(level)));
    // The fraction is cut off, not rounded: with base 200 and power 1.16, level 2 gives 1.3456 *
    // 200 = 269.12, so the cost is 269.
    const float cost = growth * base;
    return int64_t(cost);
  }
  // Starting at segment 0 also covers levels 10 to 29, which lie below the first segment's own
  // start of 30. The scan keeps the last match, so the table must stay sorted by level.
  size_t segment = 0;
  for (size_t i = 0; i < cLINEAR_UPGRADE_DATA.size(); ++i)
    if (cLINEAR_UPGRADE_DATA[i].level <= level) segment = i;
  const stLinearUpgrade& s = cLINEAR_UPGRADE_DATA[segment];
  // The order of the float steps matters: level times base first, then the multiplier. Regrouping
  // them can round differently and shift a truncated price by one.
  const float scaled = float(level) * base;
  const float product = s.multiplier * scaled;
  // The product is truncated before the offset is added. At level 20 with base 200 this is 0.6 *
  // 4000 - 350 = 2050.
  return int64_t(s.offset) + int64_t(product);
}

int64_t clIdleManager::GetStrengthUpgradeCost() const {
  return GetUpgradeCostForLevel(strengthLevel, cCOST_BASE_STRENGTH, cPROGRESSION_POWER_STRENGTH);
}
int64_t clIdleManager::GetSpeedUpgradeCost() const {
  return GetUpgradeCostForLevel(speedLevel, cCOST_BASE_SPEED, cPROGRESSION_POWER_SPEED);
}
int64_t clIdleManager::GetSkippingUpgradeCost() const {
  return GetUpgradeCostForLevel(skippingLevel, cCOST_BASE_SKIPPING, cPROGRESSION_POWER_SKIPPING);
}
int64_t clIdleManager::GetOfflineUpgradeCost() const {
  return GetUpgradeCostForLevel(offlineLevel, cCOST_BASE_OFFLINE, cPROGRESSION_POWER_OFFLINE);
}

float clIdleManager::GetStrengthForCurrentLevel() const { return float(strengthLevel) / 100.0f; }
float clIdleManager::GetSpeedForCurrentLevel() const { return float(speedLevel) / 100.0f; }
float clIdleManager::GetSkippingForCurrentLevel() const { return float(skippingLevel) / 100.0f; }

int32_t clIdleManager::GetOfflineForCurrentLevel() const {
  // The value steps up once every ten levels: level 25 gives 3.5, which is cut to 3.
  const float value = 1.0f + float(offlineLevel) * 0.1f;
  return int32_t(value);
}

int32_t clIdleManager::GetPercentageForLevel(int32_t level) {
  const float tenth = float(level) * 0.1f;
  // The 1 is added after the scaling by 100, so level 0 gives 1 and level 5 gives 50 + 1 = 51.
  const float percent = 1.0f + tenth * 100.0f;
  return int32_t(percent);
}

// ---- unlock target ----

int32_t clIdleManager::GetCurrentTarget() const { return cUNLOCK_TARGET_BASE * targetLevel + 1; }

int32_t clIdleManager::mTargetIndexPast(int32_t aFrom, int32_t playerLevel) {
  // Computed in 64 bits so that a large index cannot overflow before the comparison.
  const int64_t target = int64_t(cUNLOCK_TARGET_BASE) * aFrom + 1;
  if (playerLevel < target) return aFrom;
  // The loop "target += 2 while target <= playerLevel" in one step: the first 2t + 1 above it.
  const int64_t index = (int64_t(playerLevel) - 1) / cUNLOCK_TARGET_BASE + 1;
  constexpr int64_t kMaxIndex = (std::numeric_limits<int32_t>::max() - 1) / cUNLOCK_TARGET_BASE;
  // For player level 6 the index is 5 / 2 + 1 = 3 and the target 7; for player level 7 it is 6 / 2
  // + 1 = 4 and the target 9. The cap keeps 2t + 1 within 32 bits.
  return int32_t(std::min(index, kMaxIndex));
}

int32_t clIdleManager::GetNewTarget(int32_t playerLevel) {
  targetLevel = mTargetIndexPast(targetLevel, playerLevel);
  return GetCurrentTarget();
}

// ---- upgrades ----

clProfileManager* clIdleManager::mProfileForUpgrade(const char* aOperation) {
  clProfileManager* profile = clGameRefs::pProfileManager.get();
  if (!profile) {
    vr::logLine(std::string("ERROR: clIdleManager::") + aOperation + ": there is no profile store; not upgraded");
    return nullptr;
  }
  if (!idleSystemInitialized) LoadData();
  return profile;
}

bool clIdleManager::mUpgradePaid(int32_t& aLevel, int64_t aCost, bool aForFree) {
  // The menus check the money, the top level and the lock before they call; here an upgrade
  // always goes through and the money floors at 0.
  if (!aForFree) clGameRefs::pProfileManager.get()->mDecShopTokens(aCost);
  // The cost was passed by value and worked out before this line, so the player pays the price of
  // the level being left, not of the one reached.
  aLevel += 1;
  SaveData();
  return true;
}

bool clIdleManager::UpgradeParameterStrength(bool forFree) {
  // This check has to come before the cost is computed, because it may load the levels the cost
  // depends on. The skipping and offline upgrades rely on the same order.
  if (!mProfileForUpgrade("UpgradeParameterStrength")) return false;
  return mUpgradePaid(strengthLevel, GetStrengthUpgradeCost(), forFree);
}

bool clIdleManager::UpgradeParameterSkipping(bool forFree) {
  if (!mProfileForUpgrade("UpgradeParameterSkipping")) return false;
  return mUpgradePaid(skippingLevel, GetSkippingUpgradeCost(), forFree);
}

bool clIdleManager::UpgradeParameterOffline(bool forFree) {
  if (!mProfileForUpgrade("UpgradeParameterOffline")) return false;
  return mUpgradePaid(offlineLevel, GetOfflineUpgradeCost(), forFree);
}

bool clIdleManager::UpgradeParameterSpeed(bool forFree) {
  (void)forFree;  // speed is unlocked by the player's level, never bought
  clProfileManager* profile = mProfileForUpgrade("UpgradeParameterSpeed");
  if (!profile) return false;
  const int32_t playerLevel = profile->mGetLevel();
  speedLevel += 1;
  // Moves the target past the player's level in one go and before the save, so the new target is
  // stored too. With target index 0 and player level 6, the target jumps from 1 to 7, and a single
  // speed upgrade uses up the targets 1, 3 and 5.
  GetNewTarget(playerLevel);
  SaveData();
  return true;
}

// ---- offline earnings ----

int64_t clIdleManager::GetOfflineEarningsPerMinute() const {
  // The rate follows the price of the next offline upgrade: one such price per hour away. At
  // offline level 0 the price is 200, so 200 / 60 = 3.33 is cut to 3 per minute.
  const float perHour = float(GetOfflineUpgradeCost()) * cOFFLINE_UPGRADES_PER_HOUR;
  return int64_t(perHour / 60.0f);
}

int64_t clIdleManager::GetOfflineEarningsForMinutes(int64_t minutes) const {
  if (minutes < cOFFLINE_MINIMUM_MINUTES_TO_EARN) return 0;
  // The cap is applied before multiplying, which also bounds the total. At 3 per minute, an hour
  // away earns 180 and anything from a day upwards earns 4320.
  minutes = std::min(minutes, cOFFLINE_MAXIMUM_MINUTES_TO_EARN);
  const int64_t rate = GetOfflineEarningsPerMinute();
  const int64_t total = minutes * rate;
  if (DEBUG_GetOfflineEarnings) {
    vr::logLine("OFFLINE EARNINGS DEBUG");
    vr::logLine("Upgrade cost: " + std::to_string(GetOfflineUpgradeCost()));
    vr::logLine("Earnings per minute: " + std::to_string(rate));
    vr::logLine("minutes: " + std::to_string(minutes) + "  | Total Earning: " + clAuxFunctions::mFormatValue(total) +
                ".00");
  }
  return total;
}

int64_t clIdleManager::GetOfflineMinutesBetween(int64_t fromTicks, int64_t toTicks) {
  if (!vr::Clock::isValidTicks(fromTicks) || !vr::Clock::isValidTicks(toTicks)) {
    vr::logLine("WARNING: clIdleManager::GetOfflineMinutesBetween: " + std::to_string(fromTicks) + " to " +
                std::to_string(toTicks) + " is not a span of valid date-times; counting 0 minutes");
    return 0;
  }
  // Part of a minute is dropped: 119 seconds count as 1 minute, which is below the minimum and
  // earns nothing.
  return (toTicks - fromTicks) / kTicksPerMinute;  // both in range: no overflow
}

// ---- popups and particles ----

void clIdleManager::FireCollectRunMoneyPopup() {
  clPopupLink* popups = popup_links::popups();
  if (!popups) {
    vr::logLine("WARNING: clIdleManager::FireCollectRunMoneyPopup: no popup manager; popup " +
                std::to_string(cPOPUP_ID_END_RUN) + " not opened");
    return;
  }
  popups->RequestPopupYesNo(cPOPUP_ID_END_RUN, "", "", "", "", "NTF_BTN_COLLECT_RUN", false);
}

void clIdleManager::FireLockPopup() {
  clPopupLink* popups = popup_links::popups();
  if (!popups) {
    vr::logLine("WARNING: clIdleManager::FireLockPopup: no popup manager; popup " +
                std::to_string(cPOPUP_ID_JUST_SPINNER) + " not opened");
    // Clearing the id keeps a later HasVideoRewardResult from dismissing a box opened by an
    // earlier call.
    pPopUpInterID = -1;
    return;
  }
  pPopUpInterID = popups->RequestPopupNoButtons(cPOPUP_ID_JUST_SPINNER, "", "", "", false, 0);
}

void clIdleManager::HasVideoRewardResult(bool completed) {
  (void)completed;
  if (pPopUpInterID < 0) return;  // no waiting box was opened
  if (clPopupLink* popups = popup_links::popups()) popups->RequestDismissPopUp(pPopUpInterID);
  // The id is forgotten even when there is no popup manager left to dismiss it, so a second result
  // does nothing.
  pPopUpInterID = -1;
}

int64_t clIdleManager::EvaluateOfflineEarnings(bool delayed) {
  (void)delayed;
  // Cleared before the early returns, so an amount from an earlier evaluation cannot remain
  // collectable when this one finds nothing.
  pendingOfflineEarnings = 0;
  const clProfileManager* profile = clGameRefs::pProfileManager.get();
  if (!profile) return 0;
  // Loading copies only the levels and leaves lastSession alone, so the time away read below is
  // unaffected.
  if (!idleSystemInitialized) LoadData();
  const int64_t last = profile->mGetIdleData().lastSession;
  if (last <= 0) return 0;  // never stamped: no known time away
  pendingOfflineEarnings = GetOfflineEarningsBetween(last, vr::Clock::localNowTicks());
  return pendingOfflineEarnings;
}

void clIdleManager::CollectOfflineMoney(bool doubleAmount) {
  clProfileManager* profile = clGameRefs::pProfileManager.get();
  if (!profile || pendingOfflineEarnings <= 0) return;
  const int64_t amount = doubleAmount ? pendingOfflineEarnings * 2 : pendingOfflineEarnings;
  // Zeroed before paying, so a repeated call stops at the check above. The doubled amount was
  // already taken from it.
  pendingOfflineEarnings = 0;
  profile->mAddShopTokens(amount);
  SaveData();  // stamps now and saves the money with it
  vr::logLine("clIdleManager: offline earnings of " + std::to_string(amount) + " collected");
}

vr::SceneNode* clIdleManager::mFireParticle(const std::string& aParticle, vr::Vec3 aPosition) {
  if (aParticle.empty()) return nullptr;
  vr::SceneNode* folder = nullptr;
  if (clPlayfield* p = clGameRefs::pPlayfield.get()) folder = p->mGetParentFolder(clGameDefs::cGAME_ELEMENT_PARTICLE);
  vr::SceneNode* n =
      vr::instantiate(vr::NodeTemplate(clGameDefs::mParticlePath(aParticle)), folder, aPosition, vr::Quat());
  // The node is given the bare particle name in place of the template's own; a null from
  // instantiate is handed on to the caller.
  if (n) n->setName(aParticle);
  return n;
}
