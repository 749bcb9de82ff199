#pragma once
// Every message name the game posts or observes, grouped by who posts it and who handles it.
// Handlers are declared with the same text: t.handler<&T::NTF_BTN_PLAY>("NTF_BTN_PLAY").

struct clNotificationNames {
  // Posted by: race engine entering its pause state. Handled by: the player's car, every pooled actor.
  static constexpr const char* NTF_GLB_PAUSE_ANIMATIONS = "NTF_GLB_PAUSE_ANIMATIONS";
  // Posted by: race engine leaving its pause state. Handled by: the player's car, every pooled actor.
  static constexpr const char* NTF_GLB_UNPAUSE_ANIMATIONS = "NTF_GLB_UNPAUSE_ANIMATIONS";
  // Posted by: no step of this game. Handled by: registered by the race engine, which has no handler of these names.
  static constexpr const char* NTF_BTN_REVIVE = "NTF_BTN_REVIVE";
  static constexpr const char* NTF_BTN_GAMEOVER = "NTF_BTN_GAMEOVER";
  static constexpr const char* NTF_ENGINE_INCENTIVISED_REWARD_COMPLETE = "NTF_ENGINE_INCENTIVISED_REWARD_COMPLETE";
  static constexpr const char* NTF_ENGINE_INCENTIVISED_VIDEO_AVAILABLE = "NTF_ENGINE_INCENTIVISED_VIDEO_AVAILABLE";
  static constexpr const char* NTF_ENGINE_INCENTIVISED_VIDEO_FAILED = "NTF_ENGINE_INCENTIVISED_VIDEO_FAILED";
  static constexpr const char* NTF_ENGINE_REVIVE_FAIL_WAIT_POPUP_CLOSES = "NTF_ENGINE_REVIVE_FAIL_WAIT_POPUP_CLOSES";
  // Posted by: touch components of the main menu. Handled by: main menu.
  static constexpr const char* NTF_BTN_PLAY = "NTF_BTN_PLAY";
  static constexpr const char* NTF_BTN_SETTINGS = "NTF_BTN_SETTINGS";
  static constexpr const char* NTF_BTN_UPGRADE = "NTF_BTN_UPGRADE";
  static constexpr const char* NTF_ACTIVATE_TAB_0 = "NTF_ACTIVATE_TAB_0";
  static constexpr const char* NTF_ACTIVATE_TAB_1 = "NTF_ACTIVATE_TAB_1";
  static constexpr const char* NTF_ACTIVATE_TAB_2 = "NTF_ACTIVATE_TAB_2";
  static constexpr const char* NTF_ACTIVATE_TAB_3 = "NTF_ACTIVATE_TAB_3";
  // Posted by: race camera when its opening fly-by ends or is skipped. Handled by: main menu.
  static constexpr const char* NTF_SPRING_IN_SUB_MAIN = "NTF_SPRING_IN_SUB_MAIN";
  // Posted by: touch components of the game-over menu. Handled by: game-over menu.
  static constexpr const char* NTF_GO_MENU_BTN = "NTF_GO_MENU_BTN";
  static constexpr const char* NTF_TRY_AGAIN_BTN = "NTF_TRY_AGAIN_BTN";
  static constexpr const char* NTF_COLLECT = "NTF_COLLECT";
  static constexpr const char* NTF_GAME_CENTER = "NTF_GAME_CENTER";
  // Posted by: touch components of the game-over menu. Handled by: registered by the game-over menu, which has no handler of these names.
  static constexpr const char* NTF_GO_SHOP_BTN = "NTF_GO_SHOP_BTN";
  static constexpr const char* NTF_FACE_LIKE = "NTF_FACE_LIKE";
  static constexpr const char* NTF_BTN_RATE_APP = "NTF_BTN_RATE_APP";
  // Posted by: touch components of the options menu. Handled by: options menu.
  static constexpr const char* NTF_BTN_SOUND = "NTF_BTN_SOUND";
  static constexpr const char* NTF_BACK_BTN_PRESSED = "NTF_BACK_BTN_PRESSED";
  static constexpr const char* NTF_RESET_TUTORIAL_BTN = "NTF_RESET_TUTORIAL_BTN";
  static constexpr const char* NTF_QUALITY_BTN = "NTF_QUALITY_BTN";
  static constexpr const char* NTF_BTN_HAPTIC = "NTF_BTN_HAPTIC";
  static constexpr const char* NTF_BTN_GAME_CENTER = "NTF_BTN_GAME_CENTER";
  static constexpr const char* NTF_BTN_PRIVACY = "NTF_BTN_PRIVACY";
  static constexpr const char* NTF_DBG_CAM = "NTF_DBG_CAM";
  static constexpr const char* NTF_DBG_LVL_UP = "NTF_DBG_LVL_UP";
  static constexpr const char* NTF_DBG_LVL_DN = "NTF_DBG_LVL_DN";
  static constexpr const char* NTF_DBG_LVL_UP5 = "NTF_DBG_LVL_UP5";
  static constexpr const char* NTF_DBG_LVL_DN5 = "NTF_DBG_LVL_DN5";
  static constexpr const char* NTF_DBG_MONEY1000 = "NTF_DBG_MONEY1000";
  static constexpr const char* NTF_DBG_MONEY10K = "NTF_DBG_MONEY10K";
  static constexpr const char* NTF_DBG_CHAR_UNLOCK = "NTF_DBG_CHAR_UNLOCK";
  static constexpr const char* NTF_DBG_LANG = "NTF_DBG_LANG";
  static constexpr const char* NTF_DBG_COHORTS = "NTF_DBG_COHORTS";
  static constexpr const char* NTF_DBG_NEXT_MISSION = "NTF_DBG_NEXT_MISSION";
  static constexpr const char* NTF_DBG_MAZE_UP = "NTF_DBG_MAZE_UP";
  static constexpr const char* NTF_DBG_MAZE_DN = "NTF_DBG_MAZE_DN";
  // Posted by: touch component of the options menu. Handled by: registered by the options menu, which has no handler of this name.
  static constexpr const char* NTF_MUSIC_BTN = "NTF_MUSIC_BTN";
  // Posted by: touch component of the debug console. Handled by: debug console.
  static constexpr const char* NTF_BTN_BACK = "NTF_BTN_BACK";
  // Posted by: touch component of the tutorial menu. Handled by: tutorial menu.
  static constexpr const char* NTF_GO_GAME_BTN = "NTF_GO_GAME_BTN";
  // Posted by: touch components. Handled by: menu manager.
  static constexpr const char* NTF_GO_MAIN_MENU = "NTF_GO_MAIN_MENU";
  static constexpr const char* NTF_GO_PREVIOUS = "NTF_GO_PREVIOUS";
  // Posted by: touch components. Handled by: registered by the menu manager, which has no handler of this name.
  static constexpr const char* NTF_CLEAR_ALL_MENUS = "NTF_CLEAR_ALL_MENUS";
  // Posted by: the news popup's result. Handled by: menu manager: a result of 0 opens the store page of the news item.
  static constexpr const char* NTF_NEWSFEED_RESULT = "NTF_NEWSFEED_RESULT";
  // Posted by: a popup's buttons, whose names the popup manager sets when it builds the popup. Handled by: popup manager, which then posts the popup's own result name with "result".
  static constexpr const char* NTF_POPUP_BTN_PRESSED_A = "NTF_POPUP_BTN_PRESSED_A";
  static constexpr const char* NTF_POPUP_BTN_PRESSED_B = "NTF_POPUP_BTN_PRESSED_B";
  static constexpr const char* NTF_POPUP_BTN_PRESSED_C = "NTF_POPUP_BTN_PRESSED_C";
  static constexpr const char* NTF_POPUP_BTN_PRESSED_D = "NTF_POPUP_BTN_PRESSED_D";
  static constexpr const char* NTF_POPUP_BTN_PRESSED_SELF_CANCEL = "NTF_POPUP_BTN_PRESSED_SELF_CANCEL";
  // Posted by: popup manager, as the result name of the collect-run-money popup. Handled by: idle manager.
  static constexpr const char* NTF_BTN_COLLECT_RUN = "NTF_BTN_COLLECT_RUN";
  // Posted by: names configured on touch components or popups in the scene. Handled by: idle manager.
  static constexpr const char* NTF_BTN_COLLECT_OFFLINE = "NTF_BTN_COLLECT_OFFLINE";
  static constexpr const char* NTF_FIRE_COLLECT_RUN_MONEY_POPUP = "NTF_FIRE_COLLECT_RUN_MONEY_POPUP";
  // Posted by: touch component. Handled by: privacy-policy behaviour.
  static constexpr const char* NTF_PRIVACY_POLICY = "NTF_PRIVACY_POLICY";
  // Posted by: ad manager on the advertising service's rewarded-video callbacks. Handled by: nobody registers them; each post writes the "Notify list not found" line.
  static constexpr const char* NTF_VIDEO_REWARD_LOADED = "NTF_VIDEO_REWARD_LOADED";
  static constexpr const char* NTF_VIDEO_REWARD_FAILED = "NTF_VIDEO_REWARD_FAILED";
  static constexpr const char* NTF_VIDEO_REWARD_SHOWN = "NTF_VIDEO_REWARD_SHOWN";
  static constexpr const char* NTF_VIDEO_REWARD_COMPLETE = "NTF_VIDEO_REWARD_COMPLETE";
  static constexpr const char* NTF_VIDEO_REWARD_INCOMPLETE = "NTF_VIDEO_REWARD_INCOMPLETE";
  // Posted by: menu manager when the native share dialog reports back. Handled by: nobody registers them.
  static constexpr const char* NTF_HIGH_SCORE_SHARE_COMPLETE = "NTF_HIGH_SCORE_SHARE_COMPLETE";
  static constexpr const char* NTF_HIGH_SCORE_SHARE_FAILED = "NTF_HIGH_SCORE_SHARE_FAILED";
  // Posted by: button of the news popup. Handled by: handler on the news popup; nothing registers the name.
  static constexpr const char* NTF_BTN_GET_NOW = "NTF_BTN_GET_NOW";

  // Payload keys of the NameTable a message carries.
  static constexpr const char* cKEY_DATA_STR = "dataStr";    // touch component's first string; a popup's id
  static constexpr const char* cKEY_DATA_STR2 = "dataStr2";  // touch component's second string
  static constexpr const char* cKEY_RESULT = "result";       // 32-bit code of the popup button that closed it
};
