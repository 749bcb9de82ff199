#pragma once
// The main-menu page: the main panel with the play button and the settings row, the top bar
// (money, number of the next race) and the upgrade panel with one tab per upgradable parameter
// and one upgrade button. The panels wait for the race camera's "panels in" message (or slide in
// at once when the options page asked for it), the play button comes alive once the main panel
// has arrived, no finger is down and the game flow waits on the main menu, and an upgrade is
// bought only when it is really available: the money never goes below zero from here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/loc_strings.h"
#include "menus/sub_menu.h"
#include "platform/math/color.h"
#include "platform/scene/handle.h"

namespace vr {
class SpriteRenderer;
class TextLabel;
}  // namespace vr
class clIdleManager;
class clMenuPositionComponent;
class clMenuShaker;
class clMenuTouchComponent;

class clSubMain : public clSubMenu {
  VR_TYPE(clSubMain, clSubMenu)

 public:
  static constexpr int32_t cTAB_STRENGTH = 0;
  static constexpr int32_t cTAB_SPEED = 1;
  static constexpr int32_t cTAB_SKIPPING = 2;
  static constexpr int32_t cTAB_OFFLINE = 3;
  static constexpr int32_t TAB_COUNT = 3;
  // Sound indices: a tab press, a bought upgrade.
  static constexpr int32_t cSOUND_TAB = 0;
  static constexpr int32_t cSOUND_UPGRADE = 5;
  // The main panel follows the other two after this many seconds.
  static constexpr float cMAIN_PANEL_SPRING_DELAY = 0.3f;
  // The options page's index at the menu manager.
  static constexpr int32_t cOPTIONS_MENU_INDEX = 1;
  // The shop's and the missions page's indices at the menu manager.
  static constexpr int32_t cSHOP_MENU_INDEX = 5;
  static constexpr int32_t cMISSIONS_MENU_INDEX = 6;

  // The page's texts in the six language columns; "{0}" stands for the number.
  struct Texts {
    using T = clLocStrings::tTextTable;
    static constexpr T cTAB_TITLE[TAB_COUNT] = {
        {"FIRE RATE", "CADÊNCIA", "CADÊNCIA", "CADENCIA", "CADENCE", "射速"},
        {"FIRE POWER", "PODER DE FOGO", "PODER DE FOGO", "POTENCIA", "PUISSANCE", "火力"},
        {"HEALTH", "VIDA", "VIDA", "SALUD", "SANTÉ", "生命"},
    };
    static constexpr T cTAB_DESC[TAB_COUNT] = {
        {"Shoot {0} % faster", "Dispara {0} % mais rápido", "Atire {0} % mais rápido", "Dispara un {0} % más rápido",
         "Tire {0} % plus vite", "射击速度提升 {0} %"},
        {"Deliver {0} % more damage", "Causa {0} % mais dano", "Cause {0} % mais dano", "Causa un {0} % más de daño",
         "Inflige {0} % de dégâts en plus", "伤害提升 {0} %"},
        {"Withstand {0} % more damage", "Aguenta {0} % mais dano", "Aguente {0} % mais dano",
         "Resiste un {0} % más de daño", "Encaisse {0} % de dégâts en plus", "承受伤害提升 {0} %"},
    };
    static constexpr T cLEVEL = {"Lv {0}", "Nv {0}", "Nv {0}", "Nv {0}", "Niv {0}", "等级 {0}"};
    static constexpr T cMAX = {"MAX", "MÁX", "MÁX", "MÁX", "MAX", "满级"};
    static constexpr T cUNLOCK_AT = {"Unlock at level {0}",      "Desbloqueia no nível {0}",
                                     "Desbloqueie no nível {0}", "Se desbloquea en el nivel {0}",
                                     "Débloqué au niveau {0}",   "等级 {0} 解锁"};
    static constexpr T cRACE = {"Race {0}", "Corrida {0}", "Corrida {0}", "Carrera {0}", "Course {0}", "第{0}场"};
    static constexpr T cUPGRADE = {"UPGRADE", "MELHORAR", "MELHORAR", "MEJORAR", "AMÉLIORER", "升级"};
    static constexpr T cSHOP = {"SHOP", "LOJA", "LOJA", "TIENDA", "BOUTIQUE", "商店"};
    static constexpr T cMISSIONS = {"MISSIONS", "MISSÕES", "MISSÕES", "MISIONES", "MISSIONS", "任务"};
    // The text of `aTable` in the chosen language with "{0}" replaced by `aNumber`.
    static std::string mWith(const T& aTable, int64_t aNumber);
  };

  static void declare(vr::TypeBuilder<clSubMain>& t);

  // ---- authored ----
  bool debugIntroMode = false;           // set before the first frame: the player's level is 0
  bool debugDisableIncremental = false;  // the upgrade panel is never shown
  vr::Ref<clMenuPositionComponent> pMainPivot, pTopPivot, pivotBottom;
  vr::Ref<clMenuTouchComponent> tcBtnPlayGame;
  vr::Rgba colorTabStrenght, colorTabSpeed, colorTabSkipping, colorTabOffline;
  vr::Rgba colorGreyButton{0.45f, 0.47f, 0.52f, 1};
  vr::Rgba colorGaugeTargetReached;  // carried; nothing reads it
  vr::NodeRef gameTitle;             // carried; nothing reads it
  std::vector<vr::Ref<clMenuTouchComponent>> tcTabButtons;
  vr::Ref<clMenuTouchComponent> tcBtnUpgrade;
  std::vector<vr::Ref<clMenuTouchComponent>> tcSettingsButtons;
  vr::Ref<vr::SpriteRenderer> srUpgradeButton, srBaseBar, srBaseBarBottom;
  vr::NodeRef icoUpgradeMoney, icoUpgradeVideo;
  vr::NodeRef icoCostCoin, icoCostLevel;
  std::vector<vr::NodeRef> warningTabs;  // one badge per tab
  vr::Ref<vr::TextLabel> txtTabTitle, txtTabLevel, txtTabDesc, txtTabUpgradeCost;
  vr::Ref<vr::TextLabel> txtCurrency, txtCurrentLevel;
  vr::Ref<vr::TextLabel> txtBtnUpgrade, txtBtnPlay;  // fixed captions, in the chosen language
  std::vector<vr::Ref<vr::TextLabel>> txtTabNames;   // the tab buttons' captions
  vr::Ref<vr::TextLabel> txtBtnShop, txtBtnMissions;
  vr::NodeRef missionsBadge;  // shown while a mission's reward waits to be collected
  // Feedback of a refused upgrade: the button shakes and this sound plays.
  vr::Ref<clMenuShaker> shUpgradeButton;
  int32_t refusedSoundID = 12;

  // ---- shared by every main-menu page of the run ----
  static inline int32_t activeTab = 0;          // the tab shown
  static inline bool imediateSpringIn = false;  // the next page slides in at once when created
  static inline bool idleDataLoaded = false;    // the idle levels were read this run
  static inline bool newsOffered = false;       // the newsfeed box was opened this run

  // ---- clSubMenu ----
  void SpringInComponents() override;
  void SpringOutComponents() override;
  void RegisterObservers() override;
  void UnRegisterObservers() override;

  // Shows the tab `idx` (0 to 2) and decides the upgrade button; any other index only stores
  // itself and greys the button.
  void ActivateTab(int32_t idx);
  // Money and the number of the next race.
  void UpdateTopPivotData();
  // The badge of each tab whose upgrade is available.
  void UpdateWarningTabs();
  // Every tab, settings and upgrade button off / the tab and settings buttons back on (the
  // upgrade button as the active tab decides).
  void DisableInterfaceButtons();
  void EnableInterfaceButtons();
  void EventPlayerReceivedMoney();
  // The parameter's level is below the top (false for other indices).
  bool CanUpgradeStat(int32_t statIndex) const;
  // The upgrade of `tab` can be bought now: below the top level, and the money covers the cost
  // (strength, skipping) or the player's level has reached the unlock target (speed).
  bool UpgradeAvailable(int32_t tab) const;
  // Buys the next level of the active tab's parameter. Unless `freeUpgrade`, refused (shake and
  // sound, nothing bought) when it is not available. True when something was bought.
  bool FinalizeUpgradeActiveTab(bool freeUpgrade);
  bool playButtonEnabled() const { return playButtonHasBeenEnabled; }
  bool springInExecuted() const { return springInWasExecuted; }
  // The active tab's upgrade is offered: the button wears the tab colour, not the grey.
  bool upgradeOffered() const { return pUpgradeOffered; }

  // The device's network check; the second one tells the player in an OK popup when there is
  // no connection.
  static bool VerifyInternetNoPopup();
  static bool VerifyInternetWithFeedbackPopup();

  // ---- message handlers ----
  void NTF_SPRING_IN_SUB_MAIN();
  void NTF_ACTIVATE_TAB_0();
  void NTF_ACTIVATE_TAB_1();
  void NTF_ACTIVATE_TAB_2();
  void NTF_ACTIVATE_TAB_3();
  void NTF_BTN_UPGRADE();
  void NTF_BTN_PLAY();
  void NTF_BTN_SETTINGS();
  void NTF_BTN_SHOP();
  void NTF_BTN_MISSIONS();
  // The rewarded video's end while the locked tab's waiting box is open.
  void NTF_VIDEO_REWARD_COMPLETE();
  void NTF_VIDEO_REWARD_INCOMPLETE();
  void NTF_VIDEO_REWARD_FAILED();
  // The locked tab's upgrade waits for a video (the waiting box is open).
  bool waitingForVideo() const { return pVideoWait >= 0; }
  // Longest wait for the video's end before the waiting box closes by itself.
  static constexpr float cVIDEO_WAIT_LIMIT = 90.f;

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  // The first-frame preparation; also run by an immediate spring-in, which comes before it.
  void mPrepare();
  void mSpringIn();
  void mPlaySound(int32_t aIdx) const;
  void mSetTabTexts(int32_t aLevel, std::string_view aTitle, std::string aDesc);
  void mWriteFixedCaptions();
  // Opens the offline-earnings box when the time since the last idle save earned money; its
  // buttons answer "NTF_BTN_COLLECT_OFFLINE", which the idle manager pays.
  void mOfferOfflineEarnings(clIdleManager& aIdle);
  // Once a run, on a main menu with no other box open, for a player past level 0: when the news
  // feed holds an entry to promote and its picture is in the save folder, the newsfeed box
  // opens; its first button answers "NTF_NEWSFEED_RESULT", which opens the store page.
  void mOfferNews();
  // A locked tab's upgrade pressed: with a rewarded video ready, the idle manager's waiting box
  // opens while it plays and a completed video unlocks the upgrade for free. On a phone without
  // a connection the no-internet box opens instead (true). False (nothing opened) without a
  // video.
  bool mOfferUnlockByVideo(clIdleManager& aIdle);
  // The video ended: the waiting box closes; a completed video gives the upgrade.
  void mVideoEnded(bool aCompleted);
  // The settings row's page buttons: the page `aMenuIdx` replaces this one.
  void mOpenPage(int32_t aMenuIdx, const char* aWhat);

  int32_t pPopUpInterID = -1;
  bool playButtonHasBeenEnabled = false;
  bool springInWasExecuted = false;
  bool pPrepared = false;
  bool pObserving = false;
  bool pUpgradeOffered = false;  // the active tab's upgrade can be bought (the button is not grey)
  float pVideoWait = -1;          // seconds the locked tab's waiting box has been open; -1: none
};
