#pragma once
// The options page (menu index 1) and what it carries: sound (effects and music together),
// vibration, the ghost of the best run, tutorial re-arm, leaderboard, privacy policy, the
// interface language, a credit line, and debug commands posted by the buttons of a debug panel
// that shows itself once the sound and tutorial buttons have been pressed pDebugPressCount times
// (the debug popup opens at the same moment). The debug panel also opens the debug console (clSubDebugConsole) over the
// page.
//
// clLocLabel: a label whose text follows the interface language; any page can use it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "menus/sub_menu.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"

namespace vr {
template <class T>
class TypeBuilder;
class SpriteRenderer;
class TextLabel;
class Texture;
}  // namespace vr
class clMenuPositionComponent;
class clSubDebugConsole;

// Writes the text of the current language column into the TextLabel of its node before its
// first frame and whenever the language changes. The text is the clLocStrings table named
// `table` when set, else the six authored `texts` (one per column, in column order). A table
// name that does not exist or a `texts` list that is not six long is logged once and the label
// shows the first column (or nothing).
class clLocLabel : public vr::Behaviour {
  VR_TYPE(clLocLabel, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clLocLabel>& t);

  std::string table;               // a clLocStrings table, e.g. "cLST_POPUP_BTN_OK"
  std::vector<std::string> texts;  // six columns, used when `table` is empty

  // The text of the current column.
  std::string mText() const;
  // Writes it now.
  void mRefresh();

 protected:
  void onStart() override { mRefresh(); }
  void onUpdate() override;

 private:
  int32_t shownLanguage = -1;
  mutable bool reported = false;
};

class clSubOptions : public clSubMenu {
  VR_TYPE(clSubOptions, clSubMenu)

 public:
  static void declare(vr::TypeBuilder<clSubOptions>& t);

  static constexpr const char* cAPP_VERSION = "1.0";
  static constexpr const char* cTUTORIAL_MESSAGE = "The tutorial will show\nnext time you play.";
  // Posted by the debug panel's console button (a name of this page only).
  static constexpr const char* NTF_DBG_CONSOLE = "NTF_DBG_CONSOLE";

  // ---- authored ----
  vr::Ref<clMenuPositionComponent> pMainPivot;
  vr::Ref<vr::SpriteRenderer> srSoundIcon;
  std::shared_ptr<const vr::Texture> sprSoundOn, sprSoundOff;
  vr::Ref<vr::SpriteRenderer> srHapticIcon;
  std::shared_ptr<const vr::Texture> sprHapticOn, sprHapticOff;
  // The ghost switch (stored in the ghost file of the save folder).
  vr::Ref<vr::SpriteRenderer> srGhostIcon;
  std::shared_ptr<const vr::Texture> sprGhostOn, sprGhostOff;
  vr::Ref<vr::TextLabel> txtCopyright;
  vr::NodeRef btnPrivacy;
  vr::NodeRef btnGameCenter;  // hidden when the page starts
  // In the template, not used by the code.
  vr::NodeRef btnQuality;
  vr::Ref<vr::TextLabel> txtLocTitle, txtLocLanguageButton;
  // Counted presses (sound, tutorial reset) after which the debug popup opens.
  int32_t pDebugPressCount = 7;
  std::string pCreditLine = "Velocrun";
  vr::NodeRef pDebugPanel;                // hidden until the debug popup opens
  vr::NodeTemplate pDebugConsolePrefab;   // opened over the page by NTF_DBG_CONSOLE

  // ---- clSubMenu ----
  void SpringInComponents() override;
  void SpringOutComponents() override;
  void RegisterObservers() override;
  void UnRegisterObservers() override;

  void UpdateSoundVisualState();
  void UpdateHapticVisualState();
  void UpdateGhostVisualState();
  // Shows the privacy button exactly when aResult.
  void mCallbackRequestGdprApplicability(bool aResult);
  void onSettingsClosed();
  void SetQualityState() {}

  // Leaves for the main menu, which then slides in at once (also used by the other small
  // pages' back buttons).
  static void mReturnToMainMenu();

  // ---- message handlers ----
  void NTF_BACK_BTN_PRESSED();
  void NTF_BTN_SOUND();
  void NTF_RESET_TUTORIAL_BTN();
  void NTF_BTN_HAPTIC();
  void NTF_BTN_GHOST();
  void NTF_BTN_GAME_CENTER();
  void NTF_BTN_PRIVACY();
  void NTF_DBG_LANG();
  void NTF_QUALITY_BTN() {}
  void NTF_DBG_LVL_UP() { mStepIdleLevels(1); }
  void NTF_DBG_LVL_DN() { mStepIdleLevels(-1); }
  void NTF_DBG_LVL_UP5() { mStepIdleLevels(5); }
  void NTF_DBG_LVL_DN5() { mStepIdleLevels(-5); }
  void NTF_DBG_MONEY1000() { mAddMoney(1000); }
  void NTF_DBG_MONEY10K() { mAddMoney(1000000); }
  void NTF_DBG_MAZE_UP();
  void NTF_DBG_MAZE_DN();
  void NTF_DBG_CAM();
  void NTF_DBG_CHAR_UNLOCK() {}
  void NTF_DBG_COHORTS() {}
  void NTF_DBG_NEXT_MISSION() {}
  void NTF_DBG_CONSOLE_OPEN();

  // ---- inspection (tests) ----
  int32_t mCheatCount() const { return pCheatCount; }
  bool mWillExit() const { return willExit; }
  clSubDebugConsole* mConsole() const;

 protected:
  void onStart() override;

 private:
  // One press towards the debug popup; opens it (and the debug panel) at the count.
  void mCountCheatPress();
  // Strength, speed, skipping and offline each + aStep, within 0 to 100; not saved.
  void mStepIdleLevels(int32_t aStep);
  void mAddMoney(int64_t aAmount);

  int32_t pCheatCount = 0;
  bool willExit = false;
  vr::NodeRef pConsoleNode;
};
