/*
 * Runs the main-menu page: it slides the panels in and out, fills in the money and upgrade
 * figures, and answers the buttons. Button presses, the panels' signal and the video's outcome all
 * arrive as notifications, bound to handlers in declare and received only between
 * RegisterObservers and UnRegisterObservers. mPrepare must run before the panels slide, because it
 * sets the intro flag that decides which of them move. After that onUpdate polls until the play
 * button may wake. Upgrades pass through FinalizeUpgradeActiveTab, which checks availability
 * again, has the idle manager buy, and redraws the tab through ActivateTab. The active tab and the
 * once-a-run flags are static, so they outlive the page.
 */
#include "menus/sub_main.h"

#include "menus/menu_manager.h"
#include "menus/mission_counts.h"
#include "menus/popup_manager.h"
#include "menus/popup_newsfeed.h"
#include "menus/popups.h"
#include "ui/menu_position_component.h"
#include "ui/menu_shaker.h"
#include "ui/menu_support.h"
#include "ui/menu_touch_component.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/input/input.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "progress/idle_manager.h"
#include "progress/profile_manager.h"
#include "services/ad_manager.h"
#include "services/android_tools.h"
#include "services/news_manager.h"
#include "services/sound_manager.h"
#include "core/aux_functions.h"
#include "core/flow_links.h"
#include "core/game_refs.h"
#include "core/notification_center.h"
#include "core/notification_names.h"

namespace {

using N = clNotificationNames;

// Used both for observing and for binding the handler, so the two spellings cannot drift apart.
constexpr const char* kNTF_BTN_SHOP = "NTF_BTN_SHOP";
constexpr const char* kNTF_BTN_MISSIONS = "NTF_BTN_MISSIONS";
// Adding and removing observers both walk this one list, which keeps them symmetrical. A name
// added here also needs a handler in declare, as each present entry has.
constexpr const char* kObserved[] = {N::NTF_SPRING_IN_SUB_MAIN, N::NTF_ACTIVATE_TAB_0, N::NTF_ACTIVATE_TAB_1,
                                     N::NTF_ACTIVATE_TAB_2,     N::NTF_ACTIVATE_TAB_3, N::NTF_BTN_UPGRADE,
                                     N::NTF_BTN_PLAY,           N::NTF_BTN_SETTINGS,   kNTF_BTN_SHOP,
                                     kNTF_BTN_MISSIONS,         N::NTF_VIDEO_REWARD_COMPLETE,
                                     N::NTF_VIDEO_REWARD_INCOMPLETE, N::NTF_VIDEO_REWARD_FAILED};

// This helper and the three below accept an unset or expired reference and do nothing, so a scene
// may leave out a label, icon or button without the callers checking.
void show(const vr::NodeRef& aNode, bool aOn) {
  if (vr::SceneNode* n = aNode.get()) n->setActive(aOn);
}
void write(const vr::Ref<vr::TextLabel>& aLabel, std::string_view aText) {
  if (vr::TextLabel* l = aLabel.get()) l->setText(aText);
}
void tint(const vr::Ref<vr::SpriteRenderer>& aSprite, vr::Rgba aColor) {
  if (vr::SpriteRenderer* s = aSprite.get()) s->color = aColor;
}
void enable(const vr::Ref<clMenuTouchComponent>& aButton, bool aOn) {
  if (clMenuTouchComponent* b = aButton.get()) b->SetInputEnabled(aOn);
}

clProfileManager* profile() { return clGameRefs::pProfileManager.get(); }
// Without a profile the money reads as 0 and the level as 0, so the page still draws, and it then
// behaves as for a new player.
int64_t money() {
  const clProfileManager* p = profile();
  return p ? p->mGetShopTokens() : 0;
}
int32_t playerLevel() {
  const clProfileManager* p = profile();
  return p ? p->mGetLevel() : 0;
}
int32_t statLevel(const clIdleManager& aIdle, int32_t aTab) {
  switch (aTab) {
    case clSubMain::cTAB_STRENGTH:
      return aIdle.strengthLevel;
    case clSubMain::cTAB_SPEED:
      return aIdle.speedLevel;
    case clSubMain::cTAB_SKIPPING:
      return aIdle.skippingLevel;
    default:
      // An unknown tab counts as being at the top level, so it can never look upgradable.
      return clIdleManager::cMAX_LEVEL;
  }
}

}  // namespace

// Replaces only the first "{0}", whose three characters give the 3 in the call. In English, cRACE
// with 4 turns "Race {0}" into "Race 4"; a text without the mark comes back unchanged.
std::string clSubMain::Texts::mWith(const T& aTable, int64_t aNumber) {
  std::string s(clLocStrings::mGet(aTable));
  const size_t at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, std::to_string(aNumber));
  return s;
}

// Each field string repeats its member's exact spelling, colorTabStrenght included. Renaming a
// member must not change its string, or data stored under the old key no longer finds it.
void clSubMain::declare(vr::TypeBuilder<clSubMain>& t) {
  t.field<&clSubMain::debugDisableIncremental>("debugDisableIncremental");
  t.field<&clSubMain::pMainPivot>("pMainPivot");
  t.field<&clSubMain::pTopPivot>("pTopPivot");
  t.field<&clSubMain::pivotBottom>("pivotBottom");
  t.field<&clSubMain::tcBtnPlayGame>("tcBtnPlayGame");
  t.field<&clSubMain::colorTabStrenght>("colorTabStrenght");
  t.field<&clSubMain::colorTabSpeed>("colorTabSpeed");
  t.field<&clSubMain::colorTabSkipping>("colorTabSkipping");
  t.field<&clSubMain::colorTabOffline>("colorTabOffline");
  t.field<&clSubMain::colorGreyButton>("colorGreyButton");
  t.field<&clSubMain::colorGaugeTargetReached>("colorGaugeTargetReached");
  t.field<&clSubMain::gameTitle>("gameTitle");
  t.field<&clSubMain::tcTabButtons>("tcTabButtons");
  t.field<&clSubMain::tcBtnUpgrade>("tcBtnUpgrade");
  t.field<&clSubMain::tcSettingsButtons>("tcSettingsButtons");
  t.field<&clSubMain::srUpgradeButton>("srUpgradeButton");
  t.field<&clSubMain::srBaseBar>("srBaseBar");
  t.field<&clSubMain::srBaseBarBottom>("srBaseBarBottom");
  t.field<&clSubMain::icoUpgradeMoney>("icoUpgradeMoney");
  t.field<&clSubMain::icoUpgradeVideo>("icoUpgradeVideo");
  t.field<&clSubMain::icoCostCoin>("icoCostCoin");
  t.field<&clSubMain::icoCostLevel>("icoCostLevel");
  t.field<&clSubMain::warningTabs>("warningTabs");
  t.field<&clSubMain::txtTabTitle>("txtTabTitle");
  t.field<&clSubMain::txtTabLevel>("txtTabLevel");
  t.field<&clSubMain::txtTabDesc>("txtTabDesc");
  t.field<&clSubMain::txtTabUpgradeCost>("txtTabUpgradeCost");
  t.field<&clSubMain::txtCurrency>("txtCurrency");
  t.field<&clSubMain::txtCurrentLevel>("txtCurrentLevel");
  t.field<&clSubMain::txtBtnUpgrade>("txtBtnUpgrade");
  t.field<&clSubMain::txtBtnPlay>("txtBtnPlay");
  t.field<&clSubMain::txtTabNames>("txtTabNames");
  t.field<&clSubMain::txtBtnShop>("txtBtnShop");
  t.field<&clSubMain::txtBtnMissions>("txtBtnMissions");
  t.field<&clSubMain::missionsBadge>("missionsBadge");
  t.field<&clSubMain::shUpgradeButton>("shUpgradeButton");
  t.field<&clSubMain::refusedSoundID>("refusedSoundID");
  t.handler<&clSubMain::NTF_SPRING_IN_SUB_MAIN>(N::NTF_SPRING_IN_SUB_MAIN);
  t.handler<&clSubMain::NTF_ACTIVATE_TAB_0>(N::NTF_ACTIVATE_TAB_0);
  t.handler<&clSubMain::NTF_ACTIVATE_TAB_1>(N::NTF_ACTIVATE_TAB_1);
  t.handler<&clSubMain::NTF_ACTIVATE_TAB_2>(N::NTF_ACTIVATE_TAB_2);
  t.handler<&clSubMain::NTF_ACTIVATE_TAB_3>(N::NTF_ACTIVATE_TAB_3);
  t.handler<&clSubMain::NTF_BTN_UPGRADE>(N::NTF_BTN_UPGRADE);
  t.handler<&clSubMain::NTF_BTN_PLAY>(N::NTF_BTN_PLAY);
  t.handler<&clSubMain::NTF_BTN_SETTINGS>(N::NTF_BTN_SETTINGS);
  t.handler<&clSubMain::NTF_BTN_SHOP>(kNTF_BTN_SHOP);
  t.handler<&clSubMain::NTF_BTN_MISSIONS>(kNTF_BTN_MISSIONS);
  t.handler<&clSubMain::NTF_VIDEO_REWARD_COMPLETE>(N::NTF_VIDEO_REWARD_COMPLETE);
  t.handler<&clSubMain::NTF_VIDEO_REWARD_INCOMPLETE>(N::NTF_VIDEO_REWARD_INCOMPLETE);
  t.handler<&clSubMain::NTF_VIDEO_REWARD_FAILED>(N::NTF_VIDEO_REWARD_FAILED);
}

// ---- lifecycle ----

void clSubMain::onStart() { mPrepare(); }

// Reached from onStart and, earlier, from an immediate spring-in; the flag makes the second call
// do nothing, so the boxes are not offered twice by one page.
void clSubMain::mPrepare() {
  if (pPrepared) return;
  pPrepared = true;
  // The flag is static, so the levels load once per run. If loading fails or there is no idle
  // manager yet, it stays false and the next main-menu page tries again. This comes before
  // ActivateTab below, which shows those levels.
  if (!idleDataLoaded) {
    if (clIdleManager* idle = clIdleManager::GetInstance()) {
      idleDataLoaded = idle->LoadData();
      // The first main menu of a run: what the time away earned.
      if (idleDataLoaded) mOfferOfflineEarnings(*idle);
    }
  }
  // Runs after the offline earnings on purpose: mOfferNews gives way when another box is open, so
  // the earnings box takes precedence.
  mOfferNews();
  if (!clIdleManager::GetInstance())
    vr::logLine("WARNING: clSubMain: no idle manager in the scene; the upgrade panel shows no figures");
  mWriteFixedCaptions();
  // The missions are counted only when the scene has a badge to show.
  show(missionsBadge, missionsBadge && clMissionCounts::mReadyNow() > 0);
  ActivateTab(activeTab);
  UpdateTopPivotData();
  // Play starts disabled; onUpdate wakes it once its conditions hold.
  enable(tcBtnPlayGame, false);
  // mSpringIn and SpringOutComponents read this to leave the top bar and upgrade panel alone for a
  // player at level 0, so it has to be settled before any panel moves.
  debugIntroMode = playerLevel() == 0;
}

void clSubMain::mWriteFixedCaptions() {
  write(txtBtnUpgrade, clLocStrings::mGet(Texts::cUPGRADE));
  write(txtBtnPlay, clLocStrings::mGet(clLocStrings::cLST_SUB_MAIN_TAP_TO_PLAY));
  write(txtBtnShop, clLocStrings::mGet(Texts::cSHOP));
  write(txtBtnMissions, clLocStrings::mGet(Texts::cMISSIONS));
  // Bounded by both sizes: a scene with fewer captions is fine, and captions past the third have
  // no title in the table and keep their own text.
  for (size_t i = 0; i < txtTabNames.size() && i < size_t(TAB_COUNT); ++i)
    write(txtTabNames[i], clLocStrings::mGet(Texts::cTAB_TITLE[i]));
}

void clSubMain::onUpdate() {
  // The video clock runs before the early return below, since by the time an upgrade is pressed
  // the play button is usually awake and the rest of the update is skipped.
  if (pVideoWait >= 0) {
    pVideoWait += clMenuSupport::frameStep();
    // A video that never reports its end must not leave the box on screen for good.
    if (pVideoWait > cVIDEO_WAIT_LIMIT) mVideoEnded(false);
  }
  // A one-way latch: play is woken once per page. Without it, the frame after NTF_BTN_PLAY
  // disables the button could enable it again.
  if (playButtonHasBeenEnabled) return;
  // Before the race scene is ready a press would clear the menus while the flow is not yet
  // waiting for play: the screen would be left with neither page nor race.
  const clGameFlowLink* flow = shell_links::gameFlow();
  const bool inCharge = flow && flow->mMainMenuInCharge();
  if (!springInWasExecuted) {
    // The scene is ready only after the car has taken its place, which is when the race camera
    // posts its message: a page that is still waiting missed it and would never show its panels.
    if (!inCharge) return;
    vr::logLine("WARNING: clSubMain: the race scene is ready but the panels never got their signal; sliding in now");
    mSpringIn();
  }
  // A scene without a main panel skips this wait instead of blocking play for good.
  const clMenuPositionComponent* main = pMainPivot.get();
  if (main && !main->IsNearEnough()) return;
  // A finger still down from the screen before must not start a race.
  const vr::Input& in = vr::Input::get();
  // Touches cover the phone and "Fire1" the desktop button. The check repeats each frame, so play
  // wakes on the first frame with everything released.
  if (in.touchCount() > 0 || in.getButton("Fire1")) return;
  if (!inCharge) return;
  enable(tcBtnPlayGame, true);
  playButtonHasBeenEnabled = true;
}

// ---- sliding ----

void clSubMain::SpringInComponents() {
  // Normally does nothing, as the panels wait for NTF_SPRING_IN_SUB_MAIN. The static flag is used
  // up here, so only one page skips the wait; mPrepare is called by hand because onStart has not
  // run yet.
  if (!imediateSpringIn) return;
  imediateSpringIn = false;
  mPrepare();
  mSpringIn();
}

void clSubMain::NTF_SPRING_IN_SUB_MAIN() { mSpringIn(); }

void clSubMain::mSpringIn() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToShowingPosition(cMAIN_PANEL_SPRING_DELAY);
  if (!debugIntroMode) {
    if (clMenuPositionComponent* p = pTopPivot.get()) p->SpringToShowingPosition(0);
    if (!debugDisableIncremental)
      if (clMenuPositionComponent* p = pivotBottom.get()) p->SpringToShowingPosition(0);
  }
  // Tells onUpdate that the signal came, which turns off its fallback slide-in.
  springInWasExecuted = true;
}

// Mirrors the conditions of mSpringIn, so panels that were never brought in are not sent out
// either.
void clSubMain::SpringOutComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(0);
  if (!debugIntroMode) {
    if (clMenuPositionComponent* p = pTopPivot.get()) p->SpringToHiddenPosition(0);
    if (!debugDisableIncremental)
      if (clMenuPositionComponent* p = pivotBottom.get()) p->SpringToHiddenPosition(0);
  }
}

void clSubMain::RegisterObservers() {
  // The flag makes repeated calls harmless: each name is added once and later removed once.
  if (pObserving) return;
  pObserving = true;
  for (const char* name : kObserved) clNotificationCenter::AddObserver(this, name);
}

void clSubMain::UnRegisterObservers() {
  if (!pObserving) return;
  pObserving = false;
  for (const char* name : kObserved) clNotificationCenter::RemoveObserver(this, name);
}

// ---- panels ----

void clSubMain::UpdateTopPivotData() {
  write(txtCurrency, clAuxFunctions::mFormatValue(money()));
  // Levels count from 0 but are shown from 1: a player at level 0 sees "Race 1".
  write(txtCurrentLevel, Texts::mWith(Texts::cRACE, int64_t(playerLevel()) + 1));
}

// The offline tab, index 3, falls outside the range and is refused here, as is any tab when there
// is no idle manager.
bool clSubMain::CanUpgradeStat(int32_t statIndex) const {
  const clIdleManager* idle = clIdleManager::GetInstance();
  if (!idle || statIndex < cTAB_STRENGTH || statIndex > cTAB_SKIPPING) return false;
  return statLevel(*idle, statIndex) < clIdleManager::cMAX_LEVEL;
}

bool clSubMain::UpgradeAvailable(int32_t tab) const {
  const clIdleManager* idle = clIdleManager::GetInstance();
  if (!idle || !CanUpgradeStat(tab)) return false;
  switch (tab) {
    case cTAB_STRENGTH:
      return money() >= idle->GetStrengthUpgradeCost();
    case cTAB_SPEED:
      // Speed is unlocked by the player's level and not by money. With a target of 5, level 4 is
      // refused and level 5, shown as "Race 6", is enough.
      return playerLevel() >= idle->GetCurrentTarget();
    case cTAB_SKIPPING:
      return money() >= idle->GetSkippingUpgradeCost();
    default:
      return false;
  }
}

void clSubMain::mSetTabTexts(int32_t aLevel, std::string_view aTitle, std::string aDesc) {
  write(txtTabTitle, aTitle);
  write(txtTabDesc, aDesc);
  // A stored level of 0 reads "Lv 1" in English; from cMAX_LEVEL on, the word for the maximum
  // replaces the number.
  write(txtTabLevel, aLevel >= clIdleManager::cMAX_LEVEL ? std::string(clLocStrings::mGet(Texts::cMAX))
                                                         : Texts::mWith(Texts::cLEVEL, int64_t(aLevel) + 1));
}

void clSubMain::ActivateTab(int32_t idx) {
  activeTab = idx;
  show(icoCostCoin, true);
  const clIdleManager* idle = clIdleManager::GetInstance();
  // The index is already stored at this point, but the texts and bar colours of the tab drawn
  // before stay as they are; only the button turns grey and the offer is withdrawn.
  if (idx < cTAB_STRENGTH || idx > cTAB_SKIPPING || !idle) {
    tint(srUpgradeButton, colorGreyButton);
    pUpgradeOffered = false;
    return;
  }
  // The order must follow the tab constants, because idx picks the entry directly.
  const vr::Rgba colors[TAB_COUNT] = {colorTabStrenght, colorTabSpeed, colorTabSkipping};
  const vr::Rgba color = colors[idx];
  tint(srBaseBar, color);
  tint(srBaseBarBottom, color);
  tint(srUpgradeButton, color);
  if (vr::TextLabel* l = txtTabTitle.get()) l->setColor(color);

  const int32_t level = statLevel(*idle, idx);
  const bool atTop = level >= clIdleManager::cMAX_LEVEL;
  // Implies that the level is below the top, since UpgradeAvailable asks CanUpgradeStat first.
  const bool available = UpgradeAvailable(idx);
  const int32_t percentage = idx == cTAB_STRENGTH ? idle->GetStrengthPercentage()
                             : idx == cTAB_SPEED  ? idle->GetSpeedPercentage()
                                                  : idle->GetSkippingPercentage();
  mSetTabTexts(level, clLocStrings::mGet(Texts::cTAB_TITLE[idx]), Texts::mWith(Texts::cTAB_DESC[idx], percentage));

  // Stays empty at the top level and for an unlocked speed tab. A locked speed tab shows its
  // target plus one, to match the race number in the top bar: target 5 reads "Unlock at level 6".
  std::string cost;
  if (!atTop) {
    if (idx == cTAB_SPEED)
      cost = available ? std::string() : Texts::mWith(Texts::cUNLOCK_AT, int64_t(idle->GetCurrentTarget()) + 1);
    else
      cost = clAuxFunctions::mFormatValue(idx == cTAB_STRENGTH ? idle->GetStrengthUpgradeCost()
                                                               : idle->GetSkippingUpgradeCost());
  }
  // Written even when empty, to wipe the cost left by the tab shown before.
  write(txtTabUpgradeCost, cost);

  show(icoUpgradeMoney, true);
  show(icoUpgradeVideo, false);
  if (idx == cTAB_SPEED) {
    show(icoCostCoin, false);
    show(icoCostLevel, !available);
  } else {
    show(icoCostLevel, false);
    show(icoCostCoin, !atTop);
  }
  // Has to come after the tab colour set above, which it overrides.
  if (!available) tint(srUpgradeButton, colorGreyButton);
  // The grey button still takes a press, to answer it with the refusal.
  pUpgradeOffered = available;
  // Redrawn with every tab change because one purchase spends money that the other tabs' badges
  // depend on.
  UpdateWarningTabs();
}

void clSubMain::UpdateWarningTabs() {
  // Badges beyond the three tabs are hidden; the index test comes first, so they are never looked
  // up as a tab.
  for (size_t i = 0; i < warningTabs.size(); ++i)
    show(warningTabs[i], i < size_t(TAB_COUNT) && UpgradeAvailable(int32_t(i)));
}

void clSubMain::DisableInterfaceButtons() {
  for (const auto& b : tcTabButtons) enable(b, false);
  for (const auto& b : tcSettingsButtons) enable(b, false);
  enable(tcBtnUpgrade, false);
}

void clSubMain::EnableInterfaceButtons() {
  for (const auto& b : tcTabButtons) enable(b, true);
  for (const auto& b : tcSettingsButtons) enable(b, true);
  // The button takes presses again whatever the tab's state; ActivateTab then picks its colour.
  enable(tcBtnUpgrade, true);
  ActivateTab(activeTab);
}

// More money can make an upgrade affordable, so the tab, its button and the badges are redrawn
// along with the top bar.
void clSubMain::EventPlayerReceivedMoney() {
  UpdateTopPivotData();
  ActivateTab(activeTab);
}

// ---- buying ----

bool clSubMain::FinalizeUpgradeActiveTab(bool freeUpgrade) {
  clIdleManager* idle = clIdleManager::GetInstance();
  // Checked again at the press: the money or the levels may have changed since the tab was drawn
  // (the debug console, a reward), and the idle manager itself would let the money floor at 0.
  if (!idle || (!freeUpgrade && !UpgradeAvailable(activeTab))) {
    // Only a speed tab below its top level can be unlocked by a video. True means a box has
    // opened, the waiting box or the no-internet one, so the refusal is skipped; nothing has been
    // bought yet, hence the false result.
    if (idle && activeTab == cTAB_SPEED && CanUpgradeStat(cTAB_SPEED) && mOfferUnlockByVideo(*idle)) return false;
    if (clMenuShaker* s = shUpgradeButton.get()) s->StartShaking();
    mPlaySound(refusedSoundID);
    // The refusal may come from figures that changed after the tab was drawn, so both panels are
    // brought up to date.
    ActivateTab(activeTab);
    UpdateTopPivotData();
    return false;
  }
  bool bought = false;
  switch (activeTab) {
    case cTAB_STRENGTH:
      bought = idle->UpgradeParameterStrength(freeUpgrade);
      break;
    case cTAB_SPEED:
      bought = idle->UpgradeParameterSpeed(freeUpgrade);
      break;
    case cTAB_SKIPPING:
      bought = idle->UpgradeParameterSkipping(freeUpgrade);
      break;
    default:
      break;
  }
  // Redrawn after the purchase, when the level, the next cost and the money may all be different.
  ActivateTab(activeTab);
  UpdateTopPivotData();
  if (bought) mPlaySound(cSOUND_UPGRADE);
  return bought;
}

// ---- buttons ----

void clSubMain::mPlaySound(int32_t aIdx) const {
  if (clSoundManager* s = clGameRefs::pSoundManager.get()) s->mPlaySound(aIdx, false);
}

void clSubMain::NTF_ACTIVATE_TAB_0() {
  ActivateTab(cTAB_STRENGTH);
  mPlaySound(cSOUND_TAB);
}
void clSubMain::NTF_ACTIVATE_TAB_1() {
  ActivateTab(cTAB_SPEED);
  mPlaySound(cSOUND_TAB);
}
void clSubMain::NTF_ACTIVATE_TAB_2() {
  ActivateTab(cTAB_SKIPPING);
  mPlaySound(cSOUND_TAB);
}
// The offline tab has no panel of its own: it only clicks and leaves the active tab as it was.
void clSubMain::NTF_ACTIVATE_TAB_3() { mPlaySound(cSOUND_TAB); }

void clSubMain::NTF_BTN_UPGRADE() { FinalizeUpgradeActiveTab(false); }

void clSubMain::NTF_BTN_PLAY() {
  clGameFlowLink* flow = shell_links::gameFlow();
  if (!flow || !flow->mMainMenuInCharge()) {
    // Only reachable by a message posted from elsewhere: the button itself waits for this.
    vr::logLine("WARNING: clSubMain: play ignored, the race scene is not ready yet");
    return;
  }
  // Disabled before the flow is told, so a second press cannot start the race twice.
  enable(tcBtnPlayGame, false);
  flow->mEventMainMenuBtPlay();
}

void clSubMain::NTF_BTN_SETTINGS() { mOpenPage(cOPTIONS_MENU_INDEX, "the options page"); }
void clSubMain::NTF_BTN_SHOP() { mOpenPage(cSHOP_MENU_INDEX, "the shop"); }
void clSubMain::NTF_BTN_MISSIONS() { mOpenPage(cMISSIONS_MENU_INDEX, "the missions page"); }

// Buttons go off before the request, so nothing else on this page can be pressed while the switch
// is under way.
void clSubMain::mOpenPage(int32_t aMenuIdx, const char* aWhat) {
  enable(tcBtnPlayGame, false);
  DisableInterfaceButtons();
  if (clMenuManager* m = clMenuManager::GetInstance())
    m->RequestMenuIndex(aMenuIdx);
  else
    vr::logLine(std::string("WARNING: clSubMain: no menu manager for ") + aWhat);
}

// ---- offline earnings ----

void clSubMain::mOfferOfflineEarnings(clIdleManager& aIdle) {
  const int64_t amount = aIdle.EvaluateOfflineEarnings(false);
  if (amount <= 0) return;
  clMenuManager* m = clMenuManager::GetInstance();
  clPopupManager* p = m ? m->pPopupManager.get() : nullptr;
  if (!p) return;  // kept for the next first menu of a run
  // Stored before the box is requested, so the amount is in place by the time the box is built.
  clPopupOfflineEarnings::offlineEarningsBaseAmount = amount;
  p->RequestPopupYesNo(clPopupManager::POPUP_ID_OFFLINE_EARNINGS, "", "", "", "", "NTF_BTN_COLLECT_OFFLINE", true);
}

// ---- the news ----

void clSubMain::mOfferNews() {
  if (newsOffered || playerLevel() == 0) return;
  clNewsManager* news = clGameRefs::pNewsManager.get();
  if (!news || !news->mItsReady() || !news->mCanShow()) return;
  if (!vr::Files::exists(clAuxFunctions::mGetApplicationSavePath() + clPopupNewsfeed::cPHOTO_FILENAME)) return;
  clMenuManager* m = clMenuManager::GetInstance();
  clPopupManager* p = m ? m->pPopupManager.get() : nullptr;
  if (!p || p->mOpenCount() > 0) return;  // another box first; a later menu tries again
  // A negative result means no box was opened; the flag then stays false and a later main menu can
  // try again.
  if (p->RequestPopupYesNo(clPopupManager::POPUP_ID_NEWSFEED, "", "", "", "", N::NTF_NEWSFEED_RESULT, true) >= 0)
    newsOffered = true;
}

// ---- the locked tab ----

bool clSubMain::mOfferUnlockByVideo(clIdleManager& aIdle) {
  // One wait at a time: a second press during a video returns false and is answered with the
  // ordinary refusal.
  if (pVideoWait >= 0) return false;
  // A video needs the network; the phone's check is the only one there is (off the phone the
  // ad provider answers for itself).
  if (vr::Platform::kind() == vr::PlatformKind::Android && !VerifyInternetWithFeedbackPopup()) return true;
  clAdManager* ads = clGameRefs::pAdManager.get();
  if (!ads || !ads->mIsVideoRewardLoaded()) return false;
  aIdle.FireLockPopup();
  // Without its waiting box the video is not started, and the press ends as a refusal.
  if (aIdle.pPopUpInterID < 0) return false;
  // The wait must begin before the video is shown, because mVideoEnded ignores any outcome while
  // this is negative, even one reported during the call below.
  pVideoWait = 0;
  ads->mShowVideoReward();
  return true;
}

void clSubMain::mVideoEnded(bool aCompleted) {
  if (pVideoWait < 0) return;  // not ours
  // Cleared first, so one video is settled once: if the 90-second limit has already closed the
  // box, a completion message arriving later is dropped and gives nothing.
  pVideoWait = -1;
  if (clIdleManager* idle = clIdleManager::GetInstance()) idle->HasVideoRewardResult(aCompleted);
  if (aCompleted) {
    // Free, so the level check that locked the tab is skipped; the success sound and the redraw
    // come from that call.
    FinalizeUpgradeActiveTab(true);
  } else {
    if (clMenuShaker* s = shUpgradeButton.get()) s->StartShaking();
    mPlaySound(refusedSoundID);
  }
}

void clSubMain::NTF_VIDEO_REWARD_COMPLETE() { mVideoEnded(true); }
void clSubMain::NTF_VIDEO_REWARD_INCOMPLETE() { mVideoEnded(false); }
void clSubMain::NTF_VIDEO_REWARD_FAILED() { mVideoEnded(false); }

// ---- network ----

bool clSubMain::VerifyInternetNoPopup() { return clAndroidTools::mIsConnected(); }

// True means connected and nothing shown. Without a menu or popup manager the player gets no
// message, but the result is still false.
bool clSubMain::VerifyInternetWithFeedbackPopup() {
  if (VerifyInternetNoPopup()) return true;
  clMenuManager* m = clMenuManager::GetInstance();
  if (clPopupManager* p = m ? m->pPopupManager.get() : nullptr)
    p->RequestPopupOK(clPopupManager::POPUP_ID_OK_A,
                      std::string(clLocStrings::mGet(clLocStrings::cLST_POPUP_TITLE_ERROR)),
                      std::string(clLocStrings::mGet(clLocStrings::cLST_POPUP_MSG_NO_INTERNET)),
                      std::string(clLocStrings::mGet(clLocStrings::cLST_POPUP_BTN_OK)), "", true);
  return false;
}
