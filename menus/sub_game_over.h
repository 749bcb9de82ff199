#pragma once
// The page after every race: the verdict, the finishing place, a badge for a perfect win, the
// player's money and the race's reward. The collect button pays the reward once; then the two
// continue buttons (menu, try again) lead back to the main menu through the game manager's
// reset sequence. Buttons wake only once no page switch is under way, the page's panels have
// stopped and nothing presses the screen, so a finger left on the screen from the race, or
// one that taps while the panels spring in, presses nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/loc_strings.h"
#include "menus/sub_menu.h"
#include "platform/scene/handle.h"

namespace vr {
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr
class clMenuPositionComponent;
class clMenuTouchComponent;

class clSubGameOver : public clSubMenu {
  VR_TYPE(clSubGameOver, clSubMenu)

 public:
  static void declare(vr::TypeBuilder<clSubGameOver>& t);

  static constexpr int32_t STATE_WAIT_STOP_MOVING = 0;
  static constexpr int32_t STATE_IDLE = 1;
  static constexpr int32_t cMODE_WIN_RACE = 0;
  static constexpr int32_t cMODE_WIN_CHAMPIONSHIP = 1;
  static constexpr int32_t cMODE_LOSE = 2;
  static constexpr int32_t cBUTTON_IDX_COLLECT = 0;
  static constexpr int32_t cBUTTON_IDX_CONTINUE = 1;  // this and every later entry: continue buttons

  static constexpr int32_t cREWARD_PERFECT = 100;
  static constexpr int32_t cREWARD_FINISH = 50;
  static constexpr int32_t cREWARD_OTHER = 10;
  static constexpr float cMAIN_PANEL_DELAY = 1.0f;     // seconds before the main panel springs in
  static constexpr float cCURRENCY_UPDATE_DELAY = 1.0f;  // collect to money label refresh

  // ---- texts ----
  static constexpr clLocStrings::tTextTable cLST_VICTORY = {"VICTORY", "VITÓRIA",  "VITÓRIA",
                                                           "VICTORIA", "VICTOIRE", "胜利"};
  static constexpr clLocStrings::tTextTable cLST_TRY_AGAIN = {"TRY AGAIN",  "TENTA DE NOVO", "TENTE DE NOVO",
                                                             "REINTENTAR", "RÉESSAYER",       "再试一次"};
  static constexpr clLocStrings::tTextTable cLST_PERFECT = {"PERFECT!", "PERFEITO!", "PERFEITO!",
                                                           "¡PERFECTO!", "PARFAIT !", "完美！"};
  static constexpr clLocStrings::tTextTable cLST_COLLECT = {"COLLECT", "RECOLHER",  "COLETAR",
                                                           "RECOGER", "RÉCUPÉRER", "领取"};
  static constexpr clLocStrings::tTextTable cLST_MENU = {"MENU", "MENU", "MENU", "MENÚ", "MENU", "菜单"};
  static constexpr clLocStrings::tTextTable cLST_SHOP = {"SHOP", "LOJA", "LOJA", "TIENDA", "BOUTIQUE", "商店"};
  // The place text of a 0-based race position in language column `aLanguageIdx`.
  static std::string mPlaceText(int32_t aRacePosition, int32_t aLanguageIdx) {
    return clLocStrings::mPlaceText(aRacePosition, aLanguageIdx);
  }
  // The race reward: 100 for a perfect finish, 50 for a finish, 10 otherwise.
  static int32_t mRewardFor(bool aFinished, bool aPerfect);

  // ---- authored ----
  vr::Ref<clMenuPositionComponent> pMainPivot;  // the main panel
  vr::Ref<clMenuPositionComponent> pTopPivot;   // the top bar
  std::vector<vr::Ref<clMenuTouchComponent>> buttonsToActivateArray;  // [0] collect, [1..] continue
  vr::Ref<vr::TextLabel> txtScore;    // the player's money
  vr::Ref<vr::TextLabel> txtRaceID;   // the verdict
  vr::Ref<vr::TextLabel> txtPerfect;  // shown only for a perfect win
  vr::Ref<vr::TextLabel> txtPos;      // the finishing place
  vr::NodeRef continueButton, collectButton;
  vr::NodeRef parCollect;             // the collect effect, shown when collecting
  vr::NodeRef perfectBadge;           // optional: the badge's backing, shown with txtPerfect
  vr::Ref<vr::TextLabel> txtReward;   // optional: "+" and the reward
  vr::Ref<vr::TextLabel> txtTitle;    // optional texts in the chosen language
  vr::Ref<vr::TextLabel> txtBtnCollect, txtBtnTryAgain, txtBtnMenu, txtBtnShop;
  float targetTimeToActivateNextButton = 0;  // earliest page time for enabling the buttons

  // ---- state (read by tests) ----
  int32_t currentState = STATE_WAIT_STOP_MOVING;
  bool hasEnabledButton = false;
  bool hasEnabledCollectButton = false;
  bool hasCollected = false;
  int32_t mode = cMODE_WIN_RACE;
  int32_t raceIndex = 0;
  int32_t mPlayerRacePoints() const { return playerRacePoints; }
  float mQueueCurrencyUpdate() const { return queueCurrencyUpdate; }
  // A continue button has been honoured: the page is on its way out and ignores its buttons.
  bool mIsLeaving() const { return isLeaving; }

  // ---- clSubMenu ----
  void SpringInComponents() override;
  void SpringOutComponents() override;
  void RegisterObservers() override;
  void UnRegisterObservers() override;

  // Pays the reward (once per page), saves the profile and refreshes the money label a
  // second later.
  void ExecuteCollect();
  // Disables every button of buttonsToActivateArray.
  void DisableButtons();

  // ---- message handlers (the buttons' touch-up messages) ----
  void NTF_COLLECT();
  void NTF_GO_MENU_BTN();
  void NTF_TRY_AGAIN_BTN();
  void NTF_GAME_CENTER();
  void NTF_GO_SHOP_BTN();

 protected:
  // Reads the race's result, writes the texts, hides and disables the buttons, saves.
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  // Nothing presses the screen: no finger, and on desktop the primary button is up.
  static bool mNothingPresses();
  // The buttons may wake this frame.
  bool mButtonsMayWake() const;
  // Leaves through the game flow's reset, towards the main menu or the shop.
  void mLeaveToMainMenu(bool aDisableFirst, bool aToShop = false);
  void mRefreshMoney();
  void mShow(const vr::NodeRef& aNode, bool aShown);

  float elapsedTime = 0;
  int32_t playerRacePoints = 0;
  int32_t playerRaceBonus = 0;
  float queueCurrencyUpdate = -1;
  bool isLeaving = false;
  bool observing = false;
};
