// The interface texts: which column is read, a bad language index, the colour tags the labels
// understand, and glyphs for every text of every column.
#include "ui/loc_strings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/base/log.h"
#include "platform/text/font_set.h"
#include "platform/text/rich_text.h"
#include "platform/text/text_raster.h"
#include "core/game_data.h"

namespace {

using L = clLocStrings;

// Each test picks its column by writing the language index into clGameData and then reads tables
// through clLocStrings, so the tests share that one static index.
class LocStringsTest : public ::testing::Test {
 protected:
  // The index is static and outlives the fixture object. Without this reset the language set last
  // by one test would still be current in the next.
  void TearDown() override { clGameData::mRestoreDefaults(); }
  // Writes the field directly with no range check, which is what lets a test put -1 or 1000 there.
  static void language(int32_t idx) { clGameData::pLocalization.pLanguageIdx = idx; }
};

struct PickCase {
  int32_t language;
  const L::tTextTable* table;
  const char* expected;
};

TEST_F(LocStringsTest, TextIsTheEntryOfTheCurrentColumnUnchanged) {
  // An empty entry must come back empty: column 3 of cLST_TUTORIAL_STOP gives "" although column 0
  // of the same table holds "STOP", so there is no fallback to English for a missing text. Line
  // breaks and accents must also come through as stored.
  const PickCase cases[] = {
      {5, &L::cLST_POPUP_BTN_OK, "OK"},
      {5, &L::cLST_TXT_GO, "冲吧！"},
      {3, &L::cLST_TUTORIAL_STOP, ""},
      {5, &L::cLST_TUTORIAL_TO, ""},
      {0, &L::cLST_TUTORIAL_STOP, "STOP"},
      {2, &L::cLST_TUTORIAL_TO, "pa"},
      {4, &L::cLST_TUTORIAL_TOUCH_STEER_LEFT, "TOUCHER POUR\nTOURNER\nÀ GAUCHE"},
      {4, &L::cLST_POPUP_TITLE_CONGRATULATIONS, "Félicitation !"},
      {1, &L::cLST_SUB_GAME_OVER_DESC_BEST, "o teu melhor"},
      {3, &L::cLST_TXT_GO, "VA!"},
      {5, &L::cLST_SUB_MAIN_TAP_TO_PLAY, "点击重玩"},
      {5, &L::cLST_POPUP_MSG_NO_INTERNET, "没有网络连接。"},
      {4, &L::cLST_POPUP_MSG_NO_INTERNET, "Pas de connexion internet."},
  };
  for (const PickCase& c : cases) {
    language(c.language);
    EXPECT_EQ(L::mGet(*c.table), c.expected) << "column " << c.language;
  }
  // Scale tables follow the same index as the texts. Switching from French to Chinese between two
  // reads of one table must change the result, so a value looked up earlier may not be kept.
  language(clGameData::cLANGUAGE_IDX_FR);
  EXPECT_EQ(L::mGet(L::cLST_SUB_GAME_OVER_DESC_NEW_BEST_SCALE), vr::Vec2(0.043f, 0.043f));
  language(clGameData::cLANGUAGE_IDX_CN);
  EXPECT_EQ(L::mGet(L::cLST_SUB_GAME_OVER_DESC_NEW_BEST_SCALE).x, 0.06666666f);
  EXPECT_EQ(L::mGet(L::cLST_COUNTRY), "cn");
}

TEST_F(LocStringsTest, ColumnsLineUpWithTheLanguageConstants) {
  // cLST_COUNTRY stores the code of each column in the column itself, so this pins the column
  // order to the constants. Reordering one side alone would show another language's texts.
  const std::pair<int32_t, const char*> columns[] = {
      {clGameData::cLANGUAGE_IDX_EN, "en"}, {clGameData::cLANGUAGE_IDX_PT, "pt"},
      {clGameData::cLANGUAGE_IDX_BR, "br"}, {clGameData::cLANGUAGE_IDX_ES, "es"},
      {clGameData::cLANGUAGE_IDX_FR, "fr"}, {clGameData::cLANGUAGE_IDX_CN, "cn"},
  };
  for (auto [idx, code] : columns) EXPECT_EQ(L::cLST_COUNTRY[size_t(idx)], code);
  EXPECT_EQ(clGameData::cLANGUAGE_LAST_IDX, L::cLANGUAGE_COUNT - 1) << "the options menu cycles over every column";
}

TEST_F(LocStringsTest, ALanguageIndexOutsideTheColumnsReadsEnglishWithOneWarning) {
  // The valid indices are 0 to 5, so -1 and 6 lie just outside either end and 1000 lies far
  // beyond.
  for (int32_t bad : {-1, 6, 1000}) {
    // A new capture for each index keeps the counts apart. The three reads below all meet the bad
    // index yet may log one line between them, while the next bad value has to log its own.
    vr::LogCapture log;
    language(bad);
    EXPECT_EQ(L::mLanguageIdx(), clGameData::cLANGUAGE_IDX_EN);
    EXPECT_EQ(L::mGet(L::cLST_TXT_GO), "GO!") << bad;
    EXPECT_EQ(L::mGet(L::cLST_SUB_GAME_OVER_DESC_BEST_SCALE), vr::Vec2(0.06f, 0.06f)) << bad;
    EXPECT_EQ(log.lines().size(), 1u) << bad << ": one line, not one per text";
    EXPECT_TRUE(log.contains("WARNING: clLocStrings: language index " + std::to_string(bad))) << bad;
  }
  // After the last bad value a valid index must work again at once and stay silent.
  vr::LogCapture log;
  language(4);
  EXPECT_EQ(L::mGet(L::cLST_TXT_GO), "PARTEZ !");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(LocStringsTest, PurpleTagsColourTheTextBetweenThemOnALabel) {
  std::string text = std::string(L::HEX_COLOR_PURPLE) + "NEW" + std::string(L::HEX_COLOR_END) + " BEST";
  vr::ColoredText t = vr::parseColorTags(vr::decodeUtf8(text));
  EXPECT_EQ(vr::encodeUtf8(t.text), "NEW BEST");
  ASSERT_EQ(t.colours.size(), 1u);
  EXPECT_EQ(t.colours[0], vr::Rgba32(0x99, 0x33, 0x66));
  // One paint entry per visible character, the tags themselves taking none: 1 stands for the first
  // entry of colours and 0 for no tag colour. "NEW" gives three 1s, the space and "BEST" five 0s.
  EXPECT_EQ(t.paint, (std::vector<uint8_t>{1, 1, 1, 0, 0, 0, 0, 0}));
}

TEST_F(LocStringsTest, TheTablesAreListedOnceEach) {
  // Names and addresses are checked separately, because one table listed under two names would
  // pass the name check alone. insert().second is false for a duplicate.
  std::set<std::string_view> names;
  std::set<const L::tTextTable*> tables;
  for (const auto& t : L::mAllTexts()) {
    EXPECT_TRUE(names.insert(t.name).second) << t.name;
    EXPECT_TRUE(tables.insert(t.table).second) << t.name;
  }
  EXPECT_TRUE(tables.count(&L::cLST_TUTORIAL_TAP_TO_PLAY) && tables.count(&L::cLST_TXT_GO))
      << "first and last table";
}

// Pads to at least four hex digits, so é becomes U+00E9. Even eight digits with the prefix and the
// terminator take 11 bytes of the 16.
std::string codePoint(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
  return buf;
}

// Every character of the Chinese column in the CJK font itself (its texts are drawn in one
// font, not patched from the Latin one), every character of the other columns in some font.
TEST_F(LocStringsTest, EveryTextOfEveryColumnHasItsGlyphs) {
  vr::FontSet fonts({"/usr/share/fonts"});
  ASSERT_EQ(fonts.files().size(), 2u) << "install fonts-dejavu-core and fonts-wqy-microhei (tools/setup.sh)";
  // Stays -1 if no file matches, and the assertion after the loop then ends the test before the
  // value is used as a font index.
  int cjk = -1;
  for (size_t i = 0; i < fonts.files().size(); ++i)
    if (fonts.files()[i].ends_with("/wqy-microhei.ttc")) cjk = int(i);
  ASSERT_GE(cjk, 0) << "the CJK font is in the chain";
  std::string missing;
  for (const auto& t : L::mAllTexts()) {
    for (int col = 0; col < L::cLANGUAGE_COUNT; ++col) {
      for (char32_t c : vr::decodeUtf8((*t.table)[size_t(col)])) {
        if (c == U'\n') continue;
        bool ok = col == clGameData::cLANGUAGE_IDX_CN ? fonts.hasGlyph(cjk, c) : fonts.fontIndexFor(c) >= 0;
        // Failures are gathered rather than checked one by one, so a single run names each missing
        // character with its table and column.
        if (!ok) missing += std::string(t.name) + "[" + std::to_string(col) + "] " + codePoint(c) + "\n";
      }
    }
  }
  EXPECT_EQ(missing, "") << "characters without a glyph";
}

}  // namespace
