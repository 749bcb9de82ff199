/*
 * Shows the result of a race, pays the reward and leads back to the main menu or the shop. onStart
 * reads the player's car once, fills the labels and puts the buttons to sleep. onUpdate wakes them
 * in two steps: the collect button once the panels rest and nothing is pressed, the continue
 * buttons once the reward is collected. The collect and leave handlers test the flags onUpdate
 * sets, so a message that comes too early does nothing; hasCollected limits the page to one
 * payment and isLeaving to one exit.
 */
#include "menus/sub_game_over.h"

#include "menus/menu_manager.h"
#include "menus/mission_counts.h"
#include "ui/menu_position_component.h"
#include "ui/menu_support.h"
#include "ui/menu_touch_component.h"
#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "progress/profile_manager.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "services/game_center.h"
#include "core/aux_functions.h"
#include "core/flow_links.h"
#include "core/game_refs.h"
#include "core/notification_center.h"
#include "core/notification_names.h"

namespace {
using N = clNotificationNames;
constexpr const char* kNTF_GO_SHOP_BTN = "NTF_GO_SHOP_BTN";
// One list serves both adding and removing the observers, so the two cannot drift apart.
constexpr const char* cOBSERVED[] = {N::NTF_COLLECT, N::NTF_GO_MENU_BTN, N::NTF_TRY_AGAIN_BTN, N::NTF_GAME_CENTER,
                                     kNTF_GO_SHOP_BTN};

void write(const vr::Ref<vr::TextLabel>& aLabel, std::string_view aText) {
  if (vr::TextLabel* l = aLabel.get()) l->setText(aText);
}
}  // namespace

void clSubGameOver::declare(vr::TypeBuilder<clSubGameOver>& t) {
  t.field<&clSubGameOver::pMainPivot>("pMainPivot")
      .field<&clSubGameOver::pTopPivot>("pTopPivot")
      .field<&clSubGameOver::buttonsToActivateArray>("buttonsToActivateArray")
      .field<&clSubGameOver::txtScore>("txtScore")
      .field<&clSubGameOver::txtRaceID>("txtRaceID")
      .field<&clSubGameOver::txtPerfect>("txtPerfect")
      .field<&clSubGameOver::txtPos>("txtPos")
      .field<&clSubGameOver::continueButton>("continueButton")
      .field<&clSubGameOver::collectButton>("collectButton")
      .field<&clSubGameOver::parCollect>("parCollect")
      .field<&clSubGameOver::perfectBadge>("perfectBadge")
      .field<&clSubGameOver::txtReward>("txtReward")
      .field<&clSubGameOver::txtTitle>("txtTitle")
      .field<&clSubGameOver::txtBtnCollect>("txtBtnCollect")
      .field<&clSubGameOver::txtBtnTryAgain>("txtBtnTryAgain")
      .field<&clSubGameOver::txtBtnMenu>("txtBtnMenu")
      .field<&clSubGameOver::txtBtnShop>("txtBtnShop")
      .field<&clSubGameOver::targetTimeToActivateNextButton>("targetTimeToActivateNextButton");
  t.handler<&clSubGameOver::NTF_COLLECT>("NTF_COLLECT")
      .handler<&clSubGameOver::NTF_GO_MENU_BTN>("NTF_GO_MENU_BTN")
      .handler<&clSubGameOver::NTF_TRY_AGAIN_BTN>("NTF_TRY_AGAIN_BTN")
      .handler<&clSubGameOver::NTF_GAME_CENTER>("NTF_GAME_CENTER")
      .handler<&clSubGameOver::NTF_GO_SHOP_BTN>(kNTF_GO_SHOP_BTN);
}

int32_t clSubGameOver::mRewardFor(bool aFinished, bool aPerfect) {
  // A perfect run counts only together with a finish; an unfinished race gets cREWARD_OTHER even
  // if the perfect flag is set.
  if (aFinished && aPerfect) return cREWARD_PERFECT;
  return aFinished ? cREWARD_FINISH : cREWARD_OTHER;
}

bool clSubGameOver::mNothingPresses() { return clJumper::VerifyNoInput() && vr::Input::get().touchCount() == 0; }

void clSubGameOver::mShow(const vr::NodeRef& aNode, bool aShown) {
  if (vr::SceneNode* n = aNode.get()) n->setActive(aShown);
}

void clSubGameOver::mRefreshMoney() {
  const clProfileManager* profile = clGameRefs::pProfileManager.get();
  write(txtScore, clAuxFunctions::mFormatValue(profile ? profile->mGetShopTokens() : int64_t(0)));
}

void clSubGameOver::DisableButtons() {
  for (const vr::Ref<clMenuTouchComponent>& b : buttonsToActivateArray)
    if (clMenuTouchComponent* c = b.get()) c->SetInputEnabled(false);
}

void clSubGameOver::onStart() {
  // The array must reach at least the index cBUTTON_IDX_CONTINUE. A gap is only logged: the code
  // below tests each reference and the array's size before use, so the page runs on with what it
  // has.
  if (!pMainPivot || !pTopPivot || buttonsToActivateArray.size() <= size_t(cBUTTON_IDX_CONTINUE) || !txtScore ||
      !txtRaceID || !txtPos || !continueButton || !collectButton)
    vr::logLine("WARNING: clSubGameOver: the page " + node().name() +
                " misses panels, buttons or labels; what is missing stays blank");

  hasEnabledButton = false;
  DisableButtons();
  elapsedTime = 0;
  hasEnabledCollectButton = false;
  hasCollected = false;
  mShow(continueButton, false);
  mShow(collectButton, false);
  mShow(parCollect, false);

  clProfileManager* profile = clGameRefs::pProfileManager.get();
  if (!profile) vr::logLine("WARNING: clSubGameOver: no profile store; the reward cannot be paid");
  mRefreshMoney();
  currentState = STATE_WAIT_STOP_MOVING;
  // One above the stored level: level 4 gives 5, and without a profile store the result is 1.
  raceIndex = (profile ? profile->mGetLevel() : 0) + 1;

  bool finished = false, perfect = false;
  int32_t position = 0;
  const clEngine* engine = clEngine::instance();
  if (const clJumper* car = engine ? engine->jumper.get() : nullptr) {
    finished = car->finishedLevel;
    perfect = car->perfectRun;
    position = car->racePosition;
    // The race's gold goes to the missions at once, whether or not the race was finished and
    // without waiting for the collect button.
    clMissions::mAddRaceGold(clMissionCounts::mFolder(), car->collectedGold);
  } else {
    vr::logLine("WARNING: clSubGameOver: no race engine with a player car; the race counts as lost in 1st place");
  }

  const int32_t language = clLocStrings::mLanguageIdx();
  write(txtRaceID, clLocStrings::mGet(finished ? cLST_VICTORY : cLST_TRY_AGAIN));
  write(txtPos, mPlaceText(position, language));
  const bool showPerfect = finished && perfect;
  write(txtPerfect, clLocStrings::mGet(cLST_PERFECT));
  if (vr::TextLabel* l = txtPerfect.get()) l->setEnabled(showPerfect);
  mShow(perfectBadge, showPerfect);

  playerRacePoints = mRewardFor(finished, perfect);
  playerRaceBonus = 0;
  mode = cMODE_WIN_RACE;
  // The first operand is widened before the addition, so the sum is made in 64 bits.
  write(txtReward, "+" + clAuxFunctions::mFormatValue(int64_t(playerRacePoints) + playerRaceBonus));
  write(txtTitle, clLocStrings::mGet(clLocStrings::cLST_SUB_GAME_OVER_TITLE));
  write(txtBtnCollect, clLocStrings::mGet(cLST_COLLECT));
  write(txtBtnTryAgain, clLocStrings::mGet(cLST_TRY_AGAIN));
  write(txtBtnMenu, clLocStrings::mGet(cLST_MENU));
  write(txtBtnShop, clLocStrings::mGet(cLST_SHOP));

  // The reward is not part of this save; ExecuteCollect adds it and saves again.
  if (profile) profile->mSaveData();
}

void clSubGameOver::SpringInComponents() {
  // The main panel starts after a delay and the top one at once; the buttons wait for both.
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToShowingPosition(cMAIN_PANEL_DELAY);
  if (clMenuPositionComponent* p = pTopPivot.get()) p->SpringToShowingPosition(0);
}

void clSubGameOver::SpringOutComponents() {
  // A page on its way out wakes no button, whichever way it was sent off.
  isLeaving = true;
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(0);
  if (clMenuPositionComponent* p = pTopPivot.get()) p->SpringToHiddenPosition(0);
}

void clSubGameOver::RegisterObservers() {
  for (const char* n : cOBSERVED) clNotificationCenter::AddObserver(this, n);
  observing = true;
}

void clSubGameOver::UnRegisterObservers() {
  for (const char* n : cOBSERVED) clNotificationCenter::RemoveObserver(this, n);
  observing = false;
}

void clSubGameOver::onDestroy() {
  // A page that was already unregistered on its way out is not removed from the centre twice.
  if (observing) UnRegisterObservers();
}

bool clSubGameOver::mButtonsMayWake() const {
  // elapsedTime runs from onStart, so the time the panels take to settle counts toward the wait.
  if (isLeaving || currentState != STATE_IDLE || elapsedTime <= targetTimeToActivateNextButton) return false;
  const clMenuManager* menus = clMenuManager::GetInstance();
  // Without a menu manager the idle test is dropped, or the buttons could not wake at all. A
  // finger still down from the race holds the waking back, so it cannot press a button that
  // appears under it.
  return (!menus || menus->IsMenuIdle()) && mNothingPresses();
}

void clSubGameOver::onUpdate() {
  if (currentState == STATE_WAIT_STOP_MOVING) {
    const clMenuPositionComponent* main = pMainPivot.get();
    const clMenuPositionComponent* top = pTopPivot.get();
    // A missing panel counts as at rest; otherwise a page without one would stay in this state and
    // its buttons would sleep on.
    if ((!main || main->IsIdle()) && (!top || top->IsIdle())) currentState = STATE_IDLE;
  }
  const float dt = clMenuSupport::frameStep();
  elapsedTime += dt;

  // A positive value is the time left until the money label is rewritten; zero or less means that
  // nothing is waiting. ExecuteCollect starts the countdown, so the label changes a little after
  // the tokens are added.
  if (queueCurrencyUpdate > 0) {
    queueCurrencyUpdate -= dt;
    if (queueCurrencyUpdate <= 0) {
      mRefreshMoney();
      queueCurrencyUpdate = -1;
    }
  }

  // Asked again on each update and for both steps: a new touch or a busy menu manager puts off
  // whichever step is still to come.
  if (!mButtonsMayWake()) return;
  if (!hasEnabledCollectButton) {
    hasEnabledCollectButton = true;
    if (buttonsToActivateArray.size() > size_t(cBUTTON_IDX_COLLECT))
      if (clMenuTouchComponent* b = buttonsToActivateArray[cBUTTON_IDX_COLLECT].get()) b->SetInputEnabled(true);
    mShow(collectButton, true);
  }
  if (!hasEnabledButton && hasCollected) {
    hasEnabledButton = true;
    // Wakes the entry at cBUTTON_IDX_CONTINUE and those after it, so a template can append further
    // exit buttons without a change here.
    for (size_t i = cBUTTON_IDX_CONTINUE; i < buttonsToActivateArray.size(); ++i)
      if (clMenuTouchComponent* b = buttonsToActivateArray[i].get()) b->SetInputEnabled(true);
    mShow(continueButton, true);
  }
}

void clSubGameOver::NTF_COLLECT() {
  // Only a press of the woken collect button pays, and only the first.
  if (!hasEnabledCollectButton || hasCollected || isLeaving) return;
  mShow(collectButton, false);
  ExecuteCollect();
}

void clSubGameOver::ExecuteCollect() {
  // Repeats the handler's test so that a direct call cannot pay twice either.
  if (hasCollected) return;
  if (buttonsToActivateArray.size() > size_t(cBUTTON_IDX_COLLECT))
    if (clMenuTouchComponent* b = buttonsToActivateArray[cBUTTON_IDX_COLLECT].get()) b->SetInputEnabled(false);
  mShow(parCollect, true);
  // Set whether or not there is a profile store: without one nothing is paid, but the continue
  // buttons still wake and the player can leave.
  hasCollected = true;
  if (clProfileManager* profile = clGameRefs::pProfileManager.get()) {
    profile->mAddShopTokens(int64_t(playerRacePoints) + int64_t(playerRaceBonus));
    profile->mSaveData();
  }
  queueCurrencyUpdate = cCURRENCY_UPDATE_DELAY;
}

void clSubGameOver::mLeaveToMainMenu(bool aDisableFirst, bool aToShop) {
  // Only the woken continue buttons leave, and only once: a second press would restart the
  // reset sequence's fade.
  if (!hasEnabledButton || isLeaving) return;
  isLeaving = true;
  // isLeaving already blocks a second exit; this also stops the buttons from taking input while
  // the panels go.
  if (aDisableFirst) DisableButtons();
  // The page is asked to go before the game flow hears of the exit. Without a menu manager this
  // step is skipped and the flow is still told.
  if (clMenuManager* menus = clMenuManager::GetInstance()) menus->RequestClearMenu();
  if (clGameFlowLink* flow = shell_links::gameFlow()) {
    if (aToShop)
      flow->mEventBtShop();
    else
      flow->mEventGameOverBtMainMenu();
  } else
    vr::logLine("WARNING: clSubGameOver: no game manager; the page stays without a way back");
}

void clSubGameOver::NTF_GO_MENU_BTN() { mLeaveToMainMenu(true); }
// Takes the same exit as the menu button; the only difference is that the buttons are not disabled
// first.
void clSubGameOver::NTF_TRY_AGAIN_BTN() { mLeaveToMainMenu(false); }
void clSubGameOver::NTF_GO_SHOP_BTN() { mLeaveToMainMenu(true, true); }
// Does not leave the page or pay anything, so it tests none of the flags.
void clSubGameOver::NTF_GAME_CENTER() { clGameCenterWrapper::pInstance().mShowLeaderboard(); }
