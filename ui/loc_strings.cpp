/*
 * Supplies the list of text tables, the checked language column and the place texts such as "1st".
 * Lookups by the current language go through mLanguageIdx, which keeps the index inside the
 * tables.
 */
#include "ui/loc_strings.h"

#include <optional>
#include <string>

#include "platform/base/log.h"
#include "core/game_data.h"

// The tables have six columns, so the last language index must be 5; adding a language breaks the
// build until both agree.
static_assert(clLocStrings::cLANGUAGE_COUNT == clGameData::cLANGUAGE_IDX_CN + 1,
              "one text column per language index");

std::span<const clLocStrings::stNamedTable> clLocStrings::mAllTexts() {
// Builds the name and the address from one token, so an entry cannot carry another table's name.
#define VR_LOC_ENTRY(t) stNamedTable{#t, &t}
  // Static because the returned span points into this array and must outlive the call. A table
  // left out here is missed by code that walks the list.
  static const stNamedTable all[] = {
      VR_LOC_ENTRY(cLST_TUTORIAL_TAP_TO_PLAY),
      VR_LOC_ENTRY(cLST_TUTORIAL_GOT_IT),
      VR_LOC_ENTRY(cLST_TUTORIAL_TOUCH_AND),
      VR_LOC_ENTRY(cLST_TUTORIAL_HOLD),
      VR_LOC_ENTRY(cLST_TUTORIAL_TO),
      VR_LOC_ENTRY(cLST_TUTORIAL_STOP),
      VR_LOC_ENTRY(cLST_TUTORIAL_TOUCH_STEER_LEFT),
      VR_LOC_ENTRY(cLST_SUB_GAME_OVER_TITLE),
      VR_LOC_ENTRY(cLST_SUB_GAME_OVER_FREE),
      VR_LOC_ENTRY(cLST_SUB_GAME_OVER_DESC_SCORE),
      VR_LOC_ENTRY(cLST_SUB_GAME_OVER_DESC_BEST),
      VR_LOC_ENTRY(cLST_SUB_GAME_OVER_DESC_SHARE),
      VR_LOC_ENTRY(cLST_SUB_GAME_OVER_DESC_NEW_BEST),
      VR_LOC_ENTRY(cLST_SUB_GAME_OVER_TAP_TO_RESTART),
      VR_LOC_ENTRY(cLST_SUB_MAIN_TAP_TO_PLAY),
      VR_LOC_ENTRY(cLST_SHARE_OMG_I_JUST_SCORED),
      VR_LOC_ENTRY(cLST_SHARE_GAME),
      VR_LOC_ENTRY(cLST_SHARE_CAN_YOU_BEAT_MY_SCORE),
      VR_LOC_ENTRY(cLST_POPUP_BTN_OK),
      VR_LOC_ENTRY(cLST_POPUP_TITLE_PLEASE_WAIT),
      VR_LOC_ENTRY(cLST_POPUP_MSG_PLEASE_WAIT),
      VR_LOC_ENTRY(cLST_POPUP_TITLE_CONGRATULATIONS),
      VR_LOC_ENTRY(cLST_POPUP_MSG_YOU_EARNED),
      VR_LOC_ENTRY(cLST_POPUP_MSG_NEW_CUBE_UNLOCKED),
      VR_LOC_ENTRY(cLST_POPUP_MSG_FAILED_TO_SHARE),
      VR_LOC_ENTRY(cLST_POPUP_MSG_SCORE_SHARED),
      VR_LOC_ENTRY(cLST_POPUP_MSG_FREE_ORBS),
      VR_LOC_ENTRY(cLST_POPUP_TITLE_OOPS),
      VR_LOC_ENTRY(cLST_POPUP_MSG_PLEASE_TRY_AGAIN_LATER),
      VR_LOC_ENTRY(cLST_POPUP_TITLE_ERROR),
      VR_LOC_ENTRY(cLST_POPUP_MSG_NO_INTERNET),
      VR_LOC_ENTRY(cLST_POPUP_TITLE_ALERT),
      VR_LOC_ENTRY(cLST_TXT_GO),
      VR_LOC_ENTRY(cLST_RACE_LEVEL),
      VR_LOC_ENTRY(cLST_RACE_BOSS),
      VR_LOC_ENTRY(cLST_RACE_FINISH),
  };
#undef VR_LOC_ENTRY
  return all;
}

int32_t clLocStrings::mLanguageIdx() {
  // One line when a bad value appears, not one per text read while it stays.
  static std::optional<int32_t> reported;
  int32_t idx = clGameData::pLocalization.pLanguageIdx;
  if (idx >= 0 && idx < cLANGUAGE_COUNT) {
    // Forgetting the last bad value lets it be reported again later: 7, 7 logs once, but 7, 2, 7
    // logs twice.
    reported.reset();
    return idx;
  }
  if (reported != idx) {
    reported = idx;
    vr::logLine("WARNING: clLocStrings: language index " + std::to_string(idx) + " is outside 0.." +
                std::to_string(cLANGUAGE_COUNT - 1) + "; the texts are shown in English");
  }
  return clGameData::cLANGUAGE_IDX_EN;
}

std::string clLocStrings::mPlaceText(int32_t aRacePosition, int32_t aLanguageIdx) {
  if (aLanguageIdx < 0 || aLanguageIdx >= cLANGUAGE_COUNT) aLanguageIdx = 0;
  const int32_t pos = aRacePosition < 0 ? 0 : aRacePosition;
  // Positions from 3 up share the last form: in English 0 gives "1st" and 4 gives "5th"; in French
  // 0 gives "1er".
  const std::string_view form = cPLACE_FORMS[size_t(aLanguageIdx)][size_t(pos < 3 ? pos : 3)];
  std::string out;
  // Going byte by byte is fine for UTF-8 text, as no byte of a multi-byte character equals '#'.
  for (char c : form) {
    if (c == '#')
      out += std::to_string(int64_t(pos) + 1);
    else
      out += c;
  }
  return out;
}
