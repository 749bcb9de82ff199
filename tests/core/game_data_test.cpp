// Shared state: reset keeps the localization; start-up reads the device locale on Android
// only, decides Europe by exact code and logs the result.
#include "platform/base/platform_id.h"
#include "core/game_data.h"
#include "core/game_defs.h"
#include "core_fixture.h"

namespace {

// Needs no engine: what is tested is static data. The defaults are restored before and after each
// test, because values set by one would otherwise be seen by the next.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clGameData::mRestoreDefaults();
    vr::logcfg::setStderr(false);
  }
  void TearDown() override {
    vr::logcfg::setStderr(true);
    clGameData::mRestoreDefaults();
    clGameData::pDeviceLocaleSource = nullptr;
    vr::Platform::select(vr::PlatformChoice{});
  }
  // Static, so that the capture-free lambda used as the locale source can read it while the loop
  // changes it from case to case.
  static inline clGameData::stDeviceLocale sLocale;
};

// Every field first gets a value that differs from its reset value, so a field the reset skips is
// noticed.
TEST_F(GameDataTest, ResetClearsTheRaceAndKeepsTheLocalization) {
  clGameData::pProperties = {12, 7};
  clGameData::pGame = {clGameData::enGameMode::Normal, true, true, true, true, 2.5f};
  clGameData::pPlayer = {3, {1, 2, 3}};
  clGameData::pLocalization = {"FR", "fr", 4, true};
  clGameData::mReset();
  EXPECT_EQ(clGameData::pProperties.pPoints, 0);
  EXPECT_EQ(clGameData::pProperties.pTokens, 0);
  EXPECT_EQ(clGameData::pGame.pMode, clGameData::enGameMode::Null);
  EXPECT_FALSE(clGameData::pGame.pRunning || clGameData::pGame.pActive || clGameData::pGame.pRated ||
               clGameData::pGame.pPaused);
  EXPECT_FLOAT_EQ(clGameData::pGame.pSpeed, 6.0f) << "the default speed, not 0";
  EXPECT_EQ(clGameData::pPlayer.pID, 0);
  EXPECT_EQ(clGameData::pPlayer.pPosition, vr::Vec3());
  EXPECT_EQ(clGameData::pLocalization.pCountry, "FR");
  EXPECT_EQ(clGameData::pLocalization.pLanguageIdx, 4);
  EXPECT_TRUE(clGameData::pLocalization.pEurope);
}

// Relies on SetUp having restored the defaults. The speed is 0 here but 6 after mReset, so the two
// calls are not interchangeable.
TEST_F(GameDataTest, StaticDefaults) {
  EXPECT_FLOAT_EQ(clGameData::pGame.pSpeed, 0.f);
  EXPECT_EQ(clGameData::pGame.pMode, clGameData::enGameMode::Null);
  EXPECT_TRUE(clGameData::pLocalization.pCountry.empty());
  EXPECT_EQ(clGameData::cLANGUAGE_LAST_IDX, 5);
}

// A country counts as European only if the whole code matches, case included: "gb", "G" and "GBR"
// all fail although "GB" is listed. "AT" and "GG" are the first and last entries of the table, so
// a search that misses either end is caught.
TEST_F(GameDataTest, InitiateReadsTheDeviceOnAndroidAndMatchesEuropeExactly) {
  struct Case {
    const char* country;
    bool europe;
  };
  const Case cases[] = {{"GB", true}, {"gb", false}, {"", false}, {"FR", true},
                        {"US", false}, {"AT", true}, {"GG", true}, {"G", false}, {"GBR", false}};
  clGameData::pDeviceLocaleSource = [] { return sLocale; };
  vr::Platform::setKind(vr::PlatformKind::Android);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.country);
    sLocale = {c.country, "en"};
    // Set to something other than 0, so that the check below sees mInitiate reset it even though
    // the device language is always "en".
    clGameData::pLocalization.pLanguageIdx = 3;
    vr::LogCapture log;
    clGameData::mInitiate();
    EXPECT_EQ(clGameData::pLocalization.pCountry, c.country);
    EXPECT_EQ(clGameData::pLocalization.pEurope, c.europe);
    EXPECT_EQ(clGameData::pLocalization.pLanguageIdx, 0) << "the interface starts in English";
    EXPECT_EQ(log.lines(), std::vector<std::string>{std::string("Country: ") + c.country + " Europe: " +
                                                    (c.europe ? "True" : "False") + " Language: en"});
  }
}

// The source would report "FR", a European country, so empty codes and a false flag prove that it
// was not used. The log line has two spaces after "Country:" because the code between them is
// empty.
TEST_F(GameDataTest, InitiateLeavesTheCodesAloneOffAndroid) {
  clGameData::pDeviceLocaleSource = [] { return clGameData::stDeviceLocale{"FR", "fr"}; };
  vr::Platform::setKind(vr::PlatformKind::Desktop);
  vr::LogCapture log;
  clGameData::mInitiate();
  EXPECT_TRUE(clGameData::pLocalization.pCountry.empty());
  EXPECT_FALSE(clGameData::pLocalization.pEurope);
  EXPECT_EQ(log.lines(), std::vector<std::string>{"Country:  Europe: False Language: "});
}

// Encoding and modifier after the codes are ignored. Portuguese alone depends on the region, and
// only the exact "pt_BR" selects Brazil: "pt_br" falls back to PT. The language code must match as
// a whole, so "french" is not read as "fr" and ends up as English, like the unsupported "de" and
// the empty name.
TEST(GameDataLocale, TheLanguageColumnOfALocaleName) {
  const std::pair<const char*, int32_t> cases[] = {
      {"pt_PT.UTF-8", clGameData::cLANGUAGE_IDX_PT}, {"pt_BR.UTF-8", clGameData::cLANGUAGE_IDX_BR},
      {"pt", clGameData::cLANGUAGE_IDX_PT},          {"es_MX", clGameData::cLANGUAGE_IDX_ES},
      {"fr_CA.UTF-8@euro", clGameData::cLANGUAGE_IDX_FR}, {"zh_TW.Big5", clGameData::cLANGUAGE_IDX_CN},
      {"zh", clGameData::cLANGUAGE_IDX_CN},          {"de_DE.UTF-8", clGameData::cLANGUAGE_IDX_EN},
      {"C.UTF-8", clGameData::cLANGUAGE_IDX_EN},     {"", clGameData::cLANGUAGE_IDX_EN},
      {"french", clGameData::cLANGUAGE_IDX_EN},      {"pt_br", clGameData::cLANGUAGE_IDX_PT},
  };
  for (auto [locale, idx] : cases) EXPECT_EQ(clGameData::mLanguageIdxFromLocale(locale), idx) << locale;
}

TEST(GameDefs, ValuesOthersDependOn) {
  EXPECT_EQ(clGameDefs::cASPECT_RATIO, 0.7496617f);
  // Guards against rounding the ratio to 0.75: the two are close, but the constant must stay
  // exactly as written.
  EXPECT_NE(clGameDefs::cASPECT_RATIO, 0.75f);
  EXPECT_EQ(clGameDefs::mParticlePath(clGameDefs::cPARTICLE_SCREEN_FLASH), "Particles/PAR_Flash");
  EXPECT_EQ(clGameData::cCOUNTRY_CODES_EU.front(), "AT");
  EXPECT_EQ(clGameData::cCOUNTRY_CODES_EU.back(), "GG");
  const clGameDefs::stElementDef def(5, "Bot", "Game/Players/Bot");
  EXPECT_EQ(def.pID, 5);
  EXPECT_EQ(def.pAssetPath, "Game/Players/Bot");
}

}  // namespace
