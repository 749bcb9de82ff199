/*
 * Drives the options page and the language-following label clLocLabel. Buttons post named
 * messages, and the table cOBSERVED ties each name to its handler; declare, RegisterObservers and
 * UnRegisterObservers all work from that table. The switch handlers change the state held by a
 * manager or the ghost store, then redraw their icon by reading that state back, so the page holds
 * no copy of it. Counted presses reveal the debug panel, whose commands act directly on the
 * profile, the idle manager, the camera or the language index. The labels notice a new language by
 * comparing indices on each update.
 */
#include "menus/sub_options.h"

#include <algorithm>
#include <array>

#include "ui/loc_strings.h"
#include "menus/menu_manager.h"
#include "menus/popup_manager.h"
#include "menus/sub_debug_console.h"
#include "menus/sub_main.h"
#include "ui/menu_position_component.h"
#include "platform/base/log.h"
#include "platform/device/browser.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "progress/idle_manager.h"
#include "progress/profile_manager.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/ghost/ghost_store.h"
#include "race/interface/interface.h"
#include "services/game_center.h"
#include "services/service_settings.h"
#include "services/sound_manager.h"
#include "core/game_data.h"
#include "core/game_defs.h"
#include "core/game_refs.h"
#include "core/notification_center.h"

// ---------------------------------------------------------------------------------------------
// clLocLabel

void clLocLabel::declare(vr::TypeBuilder<clLocLabel>& t) {
  t.field<&clLocLabel::table>("table").field<&clLocLabel::texts>("texts");
}

// A named table takes precedence over the authored texts. With `table` empty, six texts and
// language index 2, the result is texts[2]. An unknown table name or a list of the wrong length
// falls back to the first text, or to an empty string when there is none. The index itself is not
// checked here, so it must be a valid column.
std::string clLocLabel::mText() const {
  const size_t col = size_t(clLocStrings::mLanguageIdx());
  if (!table.empty()) {
    for (const auto& named : clLocStrings::mAllTexts())
      if (named.name == table) return std::string((*named.table)[col]);
    if (!reported) {
      // Remembered per label, since mText runs again at each language change and would repeat the
      // warning. The flag is mutable because mText is const.
      reported = true;
      vr::logLine("WARNING: clLocLabel on " + node().name() + ": no text table named " + table);
    }
    return texts.empty() ? std::string() : texts.front();
  }
  if (texts.size() == size_t(clLocStrings::cLANGUAGE_COUNT)) return texts[col];
  if (!reported) {
    reported = true;
    vr::logLine("WARNING: clLocLabel on " + node().name() + ": " + std::to_string(texts.size()) +
                " texts instead of one per language; showing the first");
  }
  return texts.empty() ? std::string() : texts.front();
}

void clLocLabel::mRefresh() {
  // Recorded before the label is looked up, so a node without a TextLabel does not retry on every
  // frame.
  shownLanguage = clGameData::pLocalization.pLanguageIdx;
  if (vr::TextLabel* label = node().getComponent<vr::TextLabel>()) label->setText(mText());
}

// Polling means that code changing the language only has to write the index; no message to the
// labels is needed.
void clLocLabel::onUpdate() {
  if (shownLanguage != clGameData::pLocalization.pLanguageIdx) mRefresh();
}

// ---------------------------------------------------------------------------------------------
// clSubOptions

namespace {

using Handler = void (clSubOptions::*)();
// One row of the message table. `answered` must be false whenever `handler` is null, because
// declareHandlers relies on it alone to leave the row out.
struct stObserved {
  const char* name;
  Handler handler;
  // Kept apart from `handler`: comparing member pointers is not a constant expression in every
  // build (the sanitizer build refuses it).
  bool answered = true;
};
// Every message the page answers while it is on screen.
constexpr std::array<stObserved, 23> cOBSERVED = {{
    {"NTF_BACK_BTN_PRESSED", &clSubOptions::NTF_BACK_BTN_PRESSED},
    {"NTF_BTN_SOUND", &clSubOptions::NTF_BTN_SOUND},
    {"NTF_RESET_TUTORIAL_BTN", &clSubOptions::NTF_RESET_TUTORIAL_BTN},
    {"NTF_BTN_HAPTIC", &clSubOptions::NTF_BTN_HAPTIC},
    {"NTF_BTN_GHOST", &clSubOptions::NTF_BTN_GHOST},
    {"NTF_BTN_GAME_CENTER", &clSubOptions::NTF_BTN_GAME_CENTER},
    {"NTF_BTN_PRIVACY", &clSubOptions::NTF_BTN_PRIVACY},
    {"NTF_DBG_LANG", &clSubOptions::NTF_DBG_LANG},
    {"NTF_QUALITY_BTN", &clSubOptions::NTF_QUALITY_BTN},
    {"NTF_DBG_LVL_UP", &clSubOptions::NTF_DBG_LVL_UP},
    {"NTF_DBG_LVL_DN", &clSubOptions::NTF_DBG_LVL_DN},
    {"NTF_DBG_LVL_UP5", &clSubOptions::NTF_DBG_LVL_UP5},
    {"NTF_DBG_LVL_DN5", &clSubOptions::NTF_DBG_LVL_DN5},
    {"NTF_DBG_MONEY1000", &clSubOptions::NTF_DBG_MONEY1000},
    {"NTF_DBG_MONEY10K", &clSubOptions::NTF_DBG_MONEY10K},
    {"NTF_DBG_MAZE_UP", &clSubOptions::NTF_DBG_MAZE_UP},
    {"NTF_DBG_MAZE_DN", &clSubOptions::NTF_DBG_MAZE_DN},
    {"NTF_DBG_CAM", &clSubOptions::NTF_DBG_CAM},
    {"NTF_DBG_CHAR_UNLOCK", &clSubOptions::NTF_DBG_CHAR_UNLOCK},
    {"NTF_DBG_COHORTS", &clSubOptions::NTF_DBG_COHORTS},
    {"NTF_DBG_NEXT_MISSION", &clSubOptions::NTF_DBG_NEXT_MISSION},
    {clSubOptions::NTF_DBG_CONSOLE, &clSubOptions::NTF_DBG_CONSOLE_OPEN},
    {"NTF_MUSIC_BTN", nullptr, false},  // observed without a handler, as the button row expects
}};

template <size_t I = 0>
void declareHandlers(vr::TypeBuilder<clSubOptions>& t) {
  if constexpr (I < cOBSERVED.size()) {
    if constexpr (cOBSERVED[I].answered) t.template handler<cOBSERVED[I].handler>(cOBSERVED[I].name);
    declareHandlers<I + 1>(t);
  }
}

// An unset reference is ignored, so the template may leave out any node switched through here.
void show(const vr::NodeRef& n, bool on) {
  if (vr::SceneNode* node = n.get()) node->setActive(on);
}

}  // namespace

void clSubOptions::declare(vr::TypeBuilder<clSubOptions>& t) {
  t.field<&clSubOptions::pMainPivot>("pMainPivot")
      .field<&clSubOptions::srSoundIcon>("srSoundIcon")
      .field<&clSubOptions::sprSoundOn>("sprSoundOn")
      .field<&clSubOptions::sprSoundOff>("sprSoundOff")
      .field<&clSubOptions::srHapticIcon>("srHapticIcon")
      .field<&clSubOptions::sprHapticOn>("sprHapticOn")
      .field<&clSubOptions::sprHapticOff>("sprHapticOff")
      .field<&clSubOptions::srGhostIcon>("srGhostIcon")
      .field<&clSubOptions::sprGhostOn>("sprGhostOn")
      .field<&clSubOptions::sprGhostOff>("sprGhostOff")
      .field<&clSubOptions::txtCopyright>("txtCopyright")
      .field<&clSubOptions::btnPrivacy>("btnPrivacy")
      .field<&clSubOptions::btnGameCenter>("btnGameCenter")
      .field<&clSubOptions::btnQuality>("btnQuality")
      .field<&clSubOptions::txtLocTitle>("txtLocTitle")
      .field<&clSubOptions::txtLocLanguageButton>("txtLocLanguageButton")
      .field<&clSubOptions::pDebugPressCount>("pDebugPressCount")
      .field<&clSubOptions::pCreditLine>("pCreditLine")
      .field<&clSubOptions::pDebugPanel>("pDebugPanel")
      .field<&clSubOptions::pDebugConsolePrefab>("pDebugConsolePrefab");
  // A new message needs only a row in cOBSERVED: it is bound here and observed in
  // RegisterObservers.
  declareHandlers(t);
}

// The icons are drawn from the current settings before the player touches anything. The privacy
// button is left as authored until mCallbackRequestGdprApplicability decides.
void clSubOptions::onStart() {
  pCheatCount = 0;
  if (vr::TextLabel* l = txtCopyright.get()) l->setText(pCreditLine + "  v" + cAPP_VERSION);
  UpdateSoundVisualState();
  UpdateHapticVisualState();
  UpdateGhostVisualState();
  show(btnGameCenter, false);
  show(pDebugPanel, false);
}

void clSubOptions::SpringInComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToShowingPosition(0);
}

void clSubOptions::SpringOutComponents() {
  if (clMenuPositionComponent* p = pMainPivot.get()) p->SpringToHiddenPosition(0);
}

// Subscribes to every name in the table, including the one without a handler. UnRegisterObservers
// walks the same table, so the two stay matched.
void clSubOptions::RegisterObservers() {
  for (const stObserved& o : cOBSERVED) clNotificationCenter::AddObserver(this, o.name);
}

void clSubOptions::UnRegisterObservers() {
  for (const stObserved& o : cOBSERVED) clNotificationCenter::RemoveObserver(this, o.name);
}

// Reads the state back from the sound manager, so it has to run after a change, not before.
// Without a manager the icon shows "off".
void clSubOptions::UpdateSoundVisualState() {
  vr::SpriteRenderer* icon = srSoundIcon.get();
  if (!icon) return;
  const clSoundManager* sm = clGameRefs::pSoundManager.get();
  const bool on = sm && sm->mGetSoundCapabilities();
  icon->setTextureOverride(on ? sprSoundOn : sprSoundOff);
}

// Without a profile the icon shows "off", whatever was last drawn.
void clSubOptions::UpdateHapticVisualState() {
  vr::SpriteRenderer* icon = srHapticIcon.get();
  if (!icon) return;
  const clProfileManager* pm = clGameRefs::pProfileManager.get();
  const bool on = pm && pm->mGetVibration();
  icon->setTextureOverride(on ? sprHapticOn : sprHapticOff);
}

void clSubOptions::UpdateGhostVisualState() {
  if (vr::SpriteRenderer* icon = srGhostIcon.get())
    icon->setTextureOverride(clGhostStore::mEnabled() ? sprGhostOn : sprGhostOff);
}

void clSubOptions::mCallbackRequestGdprApplicability(bool aResult) { show(btnPrivacy, aResult); }

void clSubOptions::onSettingsClosed() { vr::logLine("onSettingsClosed"); }

// The static flag is raised before the request, so it is already set by the time the manager acts
// on it. Being static, this needs no options page to exist.
void clSubOptions::mReturnToMainMenu() {
  clSubMain::imediateSpringIn = true;
  if (clMenuManager* m = clMenuManager::GetInstance())
    m->RequestMenuIndex(clMenuManager::SUB_IDX_MAIN_MENU);
  else
    vr::logLine("WARNING: no menu manager to go back to the main menu");
}

// Leaving happens once: willExit makes further back presses do nothing while the panels slide out.
// The sound, tutorial, vibration and ghost handlers test the same flag, so those settings cannot
// change during the exit.
void clSubOptions::NTF_BACK_BTN_PRESSED() {
  if (willExit) return;
  willExit = true;
  SpringOutComponents();
  mReturnToMainMenu();
}

// With a count of 7, the first six presses return at once; the seventh sets the counter back to 0
// and opens the panel, so another seven are needed to bring up the popup again. Sound and tutorial
// presses add to the same counter. The panel is shown before the popup manager is looked up, so it
// appears even without one.
void clSubOptions::mCountCheatPress() {
  if (++pCheatCount < pDebugPressCount) return;
  pCheatCount = 0;
  show(pDebugPanel, true);
  if (clMenuManager* m = clMenuManager::GetInstance(); m && m->pPopupManager)
    m->pPopupManager->RequestPopupOK(clPopupManager::POPUP_ID_DEBUG_FEATURES, "", "DEBUG", "CLOSE", "", true);
}

void clSubOptions::NTF_BTN_SOUND() {
  if (willExit) return;
  // Counted before the manager is looked up, so the press adds up even when there is no sound to
  // switch.
  mCountCheatPress();
  if (clSoundManager* sm = clGameRefs::pSoundManager.get()) {
    sm->mSetSoundCapabilities(true);
    sm->mSetMusicCapabilities(true);
    if (!sm->mGetSoundCapabilities())
      sm->mStopSound();
    else
      sm->mPlaySound(clGameDefs::cSOUND_CLICK_TAP);
  } else {
    vr::logLine("WARNING: clSubOptions: no sound manager; the sound switch stays as it is");
  }
  UpdateSoundVisualState();
}

void clSubOptions::NTF_RESET_TUTORIAL_BTN() {
  if (willExit) return;
  mCountCheatPress();
  if (clProfileManager* pm = clGameRefs::pProfileManager.get()) {
    pm->mSetTutorial(true);
    // Written to the save right away, so the re-armed tutorial does not depend on a later save.
    pm->mSaveData();
  } else {
    vr::logLine("WARNING: clSubOptions: no profile; the tutorial is not re-armed");
  }
  if (clMenuManager* m = clMenuManager::GetInstance(); m && m->pPopupManager)
    m->pPopupManager->RequestPopupOK(clPopupManager::POPUP_ID_OK_A, "", cTUTORIAL_MESSAGE,
                                     std::string(clLocStrings::mGet(clLocStrings::cLST_POPUP_BTN_OK)), "", true);
}

// Flips the value held by the profile, then draws the icon from the profile again; without one,
// the icon shows "off".
void clSubOptions::NTF_BTN_HAPTIC() {
  if (willExit) return;
  if (clProfileManager* pm = clGameRefs::pProfileManager.get())
    pm->mSetVibration(!pm->mGetVibration());
  else
    vr::logLine("WARNING: clSubOptions: no profile; the vibration switch stays as it is");
  UpdateHapticVisualState();
}

void clSubOptions::NTF_BTN_GHOST() {
  if (willExit) return;
  clGhostStore::mSetEnabled(!clGhostStore::mEnabled());
  UpdateGhostVisualState();
}

void clSubOptions::NTF_BTN_GAME_CENTER() {
  // Restarts the count: after six sound presses, one press here means the full number is needed
  // again.
  pCheatCount = 0;
  clGameCenterWrapper::pInstance().mShowLeaderboard();
}

// The address comes from the service settings, so an unconfigured build logs a warning and opens
// nothing.
void clSubOptions::NTF_BTN_PRIVACY() {
  const std::string& url = clServiceSettings::mPrivacyPolicyUrl();
  if (url.empty()) {
    vr::logLine("WARNING: clSubOptions: no privacyPolicyUrl setting; nothing to open");
    return;
  }
  vr::openInBrowser(url);
}

// Steps the shared index in place through a reference. From cLANGUAGE_LAST_IDX the next press
// gives 0, and a stray negative such as -3 becomes -2 and is then also set to 0. The new index
// goes to the profile's preferences if there is a profile. Each clLocLabel follows by itself on
// its next update, while the race interface has to be told.
void clSubOptions::NTF_DBG_LANG() {
  int32_t& idx = clGameData::pLocalization.pLanguageIdx;
  idx += 1;
  if (idx > clGameData::cLANGUAGE_LAST_IDX || idx < 0) idx = 0;
  if (clProfileManager* pm = clGameRefs::pProfileManager.get()) pm->mSetPrefsLanguage(idx);
  if (clEngine* e = clEngine::instance(); e && e->theInterface) e->theInterface->UpdateTopPivotData();
}

// Iterates over pointers so that the clamped result lands in the idle manager's own fields. A
// level of 3 stepped by -5 stops at 0, and one near the top stops at cMAX_LEVEL. Each level is
// clamped separately, so one at its limit does not hold back the others.
void clSubOptions::mStepIdleLevels(int32_t aStep) {
  clIdleManager* idle = clIdleManager::GetInstance();
  if (!idle) {
    vr::logLine("WARNING: clSubOptions: no idle manager; the levels stay as they are");
    return;
  }
  for (int32_t* level : {&idle->strengthLevel, &idle->speedLevel, &idle->skippingLevel, &idle->offlineLevel})
    *level = std::clamp(*level + aStep, 0, clIdleManager::cMAX_LEVEL);
}

// Does nothing, and logs nothing, without a profile. It makes no save call itself, unlike the
// level commands below.
void clSubOptions::mAddMoney(int64_t aAmount) {
  if (clProfileManager* pm = clGameRefs::pProfileManager.get()) pm->mAddShopTokens(aAmount);
}

// Raises the profile's level by one and saves at once; no upper limit is applied here.
void clSubOptions::NTF_DBG_MAZE_UP() {
  if (clProfileManager* pm = clGameRefs::pProfileManager.get()) {
    pm->mSetLevel(pm->mGetLevel() + 1);
    pm->mSaveData();
  }
}

void clSubOptions::NTF_DBG_MAZE_DN() {
  clProfileManager* pm = clGameRefs::pProfileManager.get();
  // Level 0 is the floor: a press there changes nothing and skips the save.
  if (!pm || pm->mGetLevel() <= 0) return;
  pm->mSetLevel(pm->mGetLevel() - 1);
  pm->mSaveData();
}

void clSubOptions::NTF_DBG_CAM() {
  // Only raises a flag on the race camera; the mode is not switched within this call.
  if (clMainCamera* cam = clGameRefs::pMainCamera.script())
    cam->DEBUG_NEXT_CAM_MODE = true;
  else
    vr::logLine("WARNING: clSubOptions: no race camera for the camera-mode command");
}

// Opens at most one console: while pConsoleNode still refers to a node, further presses are
// ignored. The copy is a child of this page's node.
void clSubOptions::NTF_DBG_CONSOLE_OPEN() {
  if (pConsoleNode) return;
  if (pDebugConsolePrefab.empty()) {
    vr::logLine("WARNING: clSubOptions: no debug console template on " + node().name());
    return;
  }
  vr::SceneNode* n = vr::instantiate(pDebugConsolePrefab, &node());
  if (!n) return;  // the loader logged why
  clSubDebugConsole* console = n->getComponent<clSubDebugConsole>();
  if (!console) {
    vr::logLine("WARNING: clSubOptions: the debug console template has no clSubDebugConsole");
    // The copy is already in the scene, so a template of the wrong kind has to be taken out again.
    // pConsoleNode is still unset at this point, which lets a later press try again.
    n->world().destroy(n);
    return;
  }
  pConsoleNode = n;
  // The console is not opened through the menu manager, so the page makes the two calls itself, in
  // the order the manager uses for a page.
  console->SpringInComponents();
  console->RegisterObservers();
}

// A node already marked for destruction may still be reachable through the reference, so it is
// treated as closed and gives null.
clSubDebugConsole* clSubOptions::mConsole() const {
  vr::SceneNode* n = pConsoleNode.get();
  return n && !n->isDestroying() ? n->getComponent<clSubDebugConsole>() : nullptr;
}
