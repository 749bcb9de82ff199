/*
 * Keeps one process-wide set of records for the current race and the device's locale, all in
 * static fields. mInitiate fills the locale and derives the Europe flag from it. mReset clears the
 * race values and leaves the locale alone, while mRestoreDefaults wipes both.
 */
#include "core/game_data.h"

#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "core/game_defs.h"

void clGameData::mReset() {
  pProperties.pPoints = 0;
  pProperties.pTokens = 0;
  pGame.pRunning = false;
  pGame.pActive = false;
  pGame.pRated = false;
  pGame.pPaused = false;
  pGame.pMode = enGameMode::Null;
  // The one field not cleared to a zero value: it becomes 6 here, whereas mRestoreDefaults leaves
  // the speed at 0.
  pGame.pSpeed = clGameDefs::cGAME_SPEED_DEFAULT;
  pPlayer.pID = 0;
  pPlayer.pPosition = vr::Vec3();
}

bool clGameData::mIsEuropean(std::string_view aCountry) {
  for (std::string_view code : cCOUNTRY_CODES_EU)
    if (code == aCountry) return true;
  return false;
}

int32_t clGameData::mLanguageIdxFromLocale(std::string_view aLocale) {
  // "pt_BR.UTF-8" is cut at the dot to "pt_BR", then at the underscore to "pt" and "BR". Where no
  // separator is found, npos makes substr take the whole text.
  const size_t end = aLocale.find_first_of(".@");
  const std::string_view name = aLocale.substr(0, end);
  const size_t sep = name.find_first_of("_-");
  const std::string_view language = name.substr(0, sep);
  const std::string_view territory = sep == std::string_view::npos ? std::string_view() : name.substr(sep + 1);
  if (language == cLANGUAGE_CODE_PORTUGUES) return territory == "BR" ? cLANGUAGE_IDX_BR : cLANGUAGE_IDX_PT;
  if (language == cLANGUAGE_CODE_SPANISH) return cLANGUAGE_IDX_ES;
  if (language == cLANGUAGE_CODE_FRENCH) return cLANGUAGE_IDX_FR;
  if (language == cLANGUAGE_CODE_CHINESE) return cLANGUAGE_IDX_CN;
  return cLANGUAGE_IDX_EN;
}

void clGameData::mInitiate() {
  if (vr::Platform::kind() == vr::PlatformKind::Android && pDeviceLocaleSource) {
    stDeviceLocale locale = pDeviceLocaleSource();
    pLocalization.pCountry = std::move(locale.pCountry);
    pLocalization.pLanguage = std::move(locale.pLanguage);
  }
  pLocalization.pLanguageIdx = cLANGUAGE_IDX_EN;
  // Reads pCountry, so it must follow the locale copy above.
  pLocalization.pEurope = mIsEuropean(pLocalization.pCountry);
  vr::logLine("Country: " + pLocalization.pCountry + " Europe: " +
              (pLocalization.pEurope ? "True" : "False") + " Language: " + pLocalization.pLanguage);
}

void clGameData::mRestoreDefaults() {
  pProperties = stProperties();
  pGame = stGame();
  pPlayer = stPlayer();
  pLocalization = stLocalization();
  cLANGUAGE_LAST_IDX = 5;
}
