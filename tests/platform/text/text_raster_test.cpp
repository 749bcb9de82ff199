// Text rasterizing with the system fonts: every language column draws, lines break and wrap,
// alignment and tint land on the right pixels.
#include "platform/text/text_raster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/text/font_set.h"
#include "text_test_util.h"

namespace vr {
namespace {

using texttest::inkBands;
using texttest::inkColumns;

// `column` also becomes part of the test's name, so each row needs a different one.
struct LanguageCase {
  const char* column;
  std::vector<std::string> samples;  // interface texts of that column
  int expectedFont;                  // chain index that should draw the non-ASCII letters
};
// GoogleTest finds this overload by the argument's type and prints the column name instead of the
// raw bytes of the struct.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.column; }

const std::vector<LanguageCase>& languageCases() {
  // Built on the first call, so the table is ready whenever the test registration asks for it,
  // whatever the order of static initialisation.
  static const std::vector<LanguageCase> cases = {
      {"English",
       {"TAP TO PLAY", "Can you beat my score?", "please try\nagain later...", "in #Brassmoor !"},
       0},
      {"European Portuguese",
       {"TOCA PARA RECOMEÇAR", "Consegues bater o meu recorde?", "Pontuação partilhada!", "Parabéns",
        "grátis"},
       0},
      {"Brazilian Portuguese",
       {"Você consegue fazer mais pontos?", "TOQUE PARA RECOMEÇAR", "o seu melhor"},
       0},
      {"Spanish",
       {"¡Bravo!", "por favor\nintentarlo más tarde...", "Puede vencer a mi puntuación?", "Compartir falló"},
       0},
      {"French",
       {"TOUCHER POUR\nTOURNER\nÀ GAUCHE", "S'ARRÊTER", "Nouveau Cube\nDébloqué !", "Félicitation !",
        "merci de\nréessayer\nplus tard...", "points à #Brassmoor !"},
       0},
      {"Chinese",
       {"点击开始", "噢了！", "棒呆了！我刚在#Brassmoor上得了", "你能打破我的纪录吗？", "一会儿再\n试试吧...",
        "冲吧！", "新的方块已解锁！", "最佳战绩"},
       1},
  };
  return cases;
}

class LanguageColumnTest : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageColumnTest, EveryCharacterHasAGlyphAndDraws) {
  const LanguageCase& c = GetParam();
  FontSet& fonts = FontSet::global();
  // The expected fonts are indices into the chain, 0 and 1, so they mean something only when both
  // files were found.
  ASSERT_EQ(fonts.files().size(), 2u) << "both fonts are needed; run tools/setup.sh";
  // What a character no font has looks like: the first font's missing-glyph box.
  const Image missing = rasterizeText("\xF4\x8F\xBF\xBD", TextStyle{});
  // Capturing starts after the missing-glyph image is drawn. That drawing uses a character no font
  // has, and its warning would otherwise trip the check at the end of this test.
  LogCapture log;
  for (const std::string& s : c.samples) {
    for (char32_t cp : decodeUtf8(s)) {
      // Spaces and newlines leave no ink, so there is no glyph image to compare.
      if (cp == U'\n' || cp == U' ') continue;
      int f = fonts.fontIndexFor(cp);
      EXPECT_GE(f, 0) << c.column << ": no font has U+" << std::hex << unsigned(cp) << " in \"" << s << "\"";
      // ASCII is left out because the Chinese samples mix in Latin text such as "#Brassmoor",
      // which the first font may draw.
      if (cp > 0x7F && f >= 0) {
        EXPECT_EQ(f, c.expectedFont) << c.column << " U+" << std::hex << unsigned(cp);
      }
      Image glyph = rasterizeText(encodeUtf8(std::u32string(1, cp)), TextStyle{});
      // With equal widths, equal pixel data also means equal heights, so the two comparisons are
      // enough to recognise the box.
      EXPECT_FALSE(glyph.width() == missing.width() && glyph.pixels() == missing.pixels())
          << c.column << ": U+" << std::hex << unsigned(cp) << " draws as a missing-glyph box";
    }
    EXPECT_FALSE(rasterizeText(s, TextStyle{}).empty()) << s;
  }
  EXPECT_FALSE(log.contains("no font of the chain")) << c.column;
}

INSTANTIATE_TEST_SUITE_P(SixColumns, LanguageColumnTest, ::testing::ValuesIn(languageCases()),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "European Portuguese" becomes "European_Portuguese".
                           std::string n = info.param.column;
                           for (char& ch : n)
                             if (ch == ' ') ch = '_';
                           return n;
                         });

TEST(TextRasterTest, MixedLatinAndChineseLineSharesOneBaseline) {
  // Glyphs from both fonts on one line: one band of ink, as tall as the line.
  Image img = rasterizeText("#Brassmoor上得了", TextStyle{});
  ASSERT_FALSE(img.empty());
  EXPECT_EQ(inkBands(img).size(), 1u);
}

TEST(TextRasterTest, NewlinesBreakLinesAndLineSpacingScalesTheStep) {
  TextStyle style;
  Image one = rasterizeText("HI", style);
  Image two = rasterizeText("HI\nHI", style);
  Image trailing = rasterizeText("HI\n", style);
  ASSERT_FALSE(one.empty());
  EXPECT_EQ(inkBands(two).size(), 2u);
  EXPECT_GT(two.height(), one.height());
  EXPECT_EQ(trailing.height(), two.height()) << "a trailing newline still opens an empty line";

  style.lineSpacing = 2.0f;
  Image spaced = rasterizeText("HI\nHI", style);
  auto b1 = inkBands(two), b2 = inkBands(spaced);
  ASSERT_EQ(b2.size(), 2u);
  // Both lines hold the same letters, so the distance between the tops of their bands is the line
  // step. A step of 40 rows must come out as 79 to 81 at double spacing; the 1 is for rounding.
  int step1 = b1[1].first - b1[0].first, step2 = b2[1].first - b2[0].first;
  EXPECT_NEAR(step2, 2 * step1, 1);
}

// `minLines` is a lower bound and not an exact count, because the number of lines depends on the
// widths of the installed font.
struct WrapCase {
  const char* text;
  float boxWidth;
  size_t minLines;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.text; }

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, LinesStayInsideTheBox) {
  const WrapCase& c = GetParam();
  TextStyle style;
  style.boxWidth = c.boxWidth;
  style.align = TextStyle::Align::Left;
  Image img = rasterizeText(c.text, style);
  ASSERT_FALSE(img.empty());
  // The image takes the width of the box even when the wrapped lines are shorter.
  EXPECT_EQ(img.width(), int(c.boxWidth));
  EXPECT_GE(inkBands(img).size(), c.minLines);
  // The default style has no box, so this is the natural width of the text. Were it no wider than
  // the box, the checks above would hold without any wrapping.
  Image unwrapped = rasterizeText(c.text, TextStyle{});
  EXPECT_GT(unwrapped.width(), img.width()) << "the case must need wrapping";
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, WrapTest,
    ::testing::Values(WrapCase{"aaa bbb ccc ddd", 140, 2},       // at spaces
                      WrapCase{"你能打破我的纪录吗？", 100, 3},  // between CJK characters
                      WrapCase{"Consegues bater o meu recorde?", 200, 2},
                      WrapCase{"DESBLOQUEADODESBLOQUEADO", 120, 3}));  // one long word is cut

// The eight Ms set the width of the image and the "I" is the short line that moves, so only the
// columns of the second band are measured.
TEST(TextRasterTest, AlignmentMovesTheShortLine) {
  struct Case {
    TextStyle::Align align;
    const char* name;
  };
  int width = 0;
  std::vector<std::pair<int, int>> cols;
  for (Case c : {Case{TextStyle::Align::Left, "Left"}, Case{TextStyle::Align::Center, "Center"},
                 Case{TextStyle::Align::Right, "Right"}}) {
    TextStyle style;
    style.align = c.align;
    Image img = rasterizeText("MMMMMMMM\nI", style);
    auto bands = inkBands(img);
    ASSERT_EQ(bands.size(), 2u) << c.name;
    width = img.width();
    cols.push_back(inkColumns(img, bands[1].first, bands[1].second));
  }
  ASSERT_GT(width, 100);
  // The "I" must end in the first quarter, have its middle within 3 pixels of the image's middle,
  // or begin in the last quarter.
  EXPECT_LT(cols[0].second, width / 4) << "Left";
  EXPECT_NEAR((cols[1].first + cols[1].second) / 2.0, width / 2.0, 3) << "Center";
  EXPECT_GT(cols[2].first, width * 3 / 4) << "Right";
}

TEST(TextRasterTest, ColourTintsEveryPixelWithStraightAlpha) {
  TextStyle style;
  style.color = {0.2f, 0.4f, 0.6f, 0.5f};
  Image img = rasterizeText("Félicitation 冲吧", style);
  ASSERT_FALSE(img.empty());
  int maxAlpha = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      Rgba32 p = img.pixel(x, y);
      // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153. Pixels without ink are checked too: rgb is
      // not multiplied by alpha, which would bring red down to about 26 even at full coverage.
      ASSERT_EQ(p.r, 51);
      ASSERT_EQ(p.g, 102);
      ASSERT_EQ(p.b, 153);
      maxAlpha = std::max<int>(maxAlpha, p.a);
    }
  EXPECT_EQ(maxAlpha, 128) << "full coverage times alpha 0.5";
}

TEST(TextRasterTest, PixelsPerUnitScalesTheImage) {
  TextStyle style;
  Image a = rasterizeText("OK", style, 1.0f);
  Image b = rasterizeText("OK", style, 2.0f);
  // Each image rounds its own size to whole pixels, so doubling is exact only to within a few
  // pixels.
  EXPECT_NEAR(b.height(), 2 * a.height(), 2);
  EXPECT_NEAR(b.width(), 2 * a.width(), 3);
}

TEST(TextRasterTest, NothingToDrawGivesAnEmptyImage) {
  LogCapture log;
  EXPECT_TRUE(rasterizeText("", TextStyle{}).empty());
  // Newlines open lines but bring no glyphs, so the result is empty although the text is not.
  EXPECT_TRUE(rasterizeText("\n\n", TextStyle{}).empty());
  TextStyle zero;
  zero.fontSize = 0;
  EXPECT_TRUE(rasterizeText("GO!", zero).empty());
  EXPECT_TRUE(log.contains("WARNING: Text: font size 0"));
}

TEST(TextRasterTest, UnknownCharacterIsLoggedOnceAndTheRestStillDraws) {
  LogCapture log;
  const char* text = "GO \xF4\x8F\xBF\xBD GO \xF4\x8F\xBF\xBD";  // U+10FFFD twice: in no font
  Image img = rasterizeText(text, TextStyle{});
  EXPECT_FALSE(img.empty());
  EXPECT_EQ(log.count("no font of the chain has the character U+10FFFD"), 1);
}

// Each bad byte becomes one U+FFFD: the three bytes of an encoded surrogate give three. Decoding
// goes on with the next byte, so the "z" after the overlong form survives.
TEST(TextRasterTest, DecodesUtf8AndReplacesBadBytes) {
  struct Case {
    std::string in;
    std::u32string want;
  };
  const std::vector<Case> cases = {
      {"Ação", U"Ação"},
      {"冲吧！", U"冲吧！"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\xC0\xAFz", U"a\uFFFD\uFFFDz"},        // overlong "/"
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xE4\xBD", U"\uFFFD\uFFFD"},            // cut short
      {"\xFF\xFE", U"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(decodeUtf8(c.in), c.want) << c.in;
  EXPECT_FALSE(rasterizeText("bad \xFF\xC3 text", TextStyle{}).empty());
}

}  // namespace
}  // namespace vr
