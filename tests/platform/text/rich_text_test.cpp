// Colour tags: which code points are drawn, in which colour, and which tags stay text.
#include "platform/text/rich_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text_raster.h"

namespace vr {
namespace {

// `input` is parsed and the other fields are what must come out. A tag that is recognised vanishes
// from `drawn`; one that is not stays there character by character.
struct TagCase {
  const char* name;
  const char* input;
  const char* drawn;              // the text left to draw
  const char* paint;              // one digit per drawn code point: 0 label colour, k tag colour k;
                                  // null: all in the label colour
  std::vector<Rgba32> colours;    // the tags' colours, in order of first use
};

// The paint of each drawn code point as digits, for a readable comparison.
std::string digits(const std::vector<uint8_t>& paint) {
  // One character per index stays readable up to 9; the cases here need no more than 2.
  std::string s;
  for (uint8_t p : paint) s += char('0' + p);
  return s;
}

const Rgba32 kPurple{0x99, 0x33, 0x66}, kRed{255, 0, 0}, kGreen{0, 255, 0};

// A closing tag returns to the enclosing colour: the nested case paints "1210", red, green, red
// again, then the label. A surplus closing tag stays as text, so "a</color>" has 1 followed by
// eight zeros.
TEST(ColorTagTest, TagsColourTheTextBetweenThemAndBrokenOnesStayText) {
  const TagCase cases[] = {
      {"no tags", "NEW BEST", "NEW BEST", "00000000", {}},
      {"one tag", "<color=#993366>NEW</color> BEST", "NEW BEST", "11100000", {kPurple}},
      {"upper-case digits", "a<color=#FF0000>b</color>", "ab", "01", {kRed}},
      {"alpha digits", "<color=#00ff0080>x</color>", "x", "1", {Rgba32(0, 255, 0, 128)}},
      {"nested", "<color=#ff0000>a<color=#00ff00>b</color>c</color>d", "abcd", "1210", {kRed, kGreen}},
      {"one colour twice", "<color=#ff0000>a</color>b<color=#ff0000>c</color>", "abc", "101", {kRed}},
      {"across a line break", "<color=#00ff00>A\nB</color>", "A\nB", "111", {kGreen}},
      {"Chinese inside", "分<color=#993366>数</color>", "分数", "01", {kPurple}},
      {"only tags", "<color=#ff0000></color>", "", "", {kRed}},
      {"unclosed opening", "<color=#ff0000>ab", "<color=#ff0000>ab", nullptr, {}},
      {"stray closing", "ab</color>", "ab</color>", nullptr, {}},
      {"closing before opening", "</color><color=#ff0000>", "</color><color=#ff0000>",
       nullptr, {}},
      {"extra closing", "<color=#ff0000>a</color></color>", "a</color>", "100000000", {kRed}},
      {"five digits", "<color=#99336>x</color>", "<color=#99336>x</color>", nullptr, {}},
      {"nine digits", "<color=#99336600a>x</color>", "<color=#99336600a>x</color>",
       nullptr, {}},
      {"not hex", "<color=#99gg66>x</color>", "<color=#99gg66>x</color>", nullptr, {}},
      {"a colour name", "<color=red>x</color>", "<color=red>x</color>", nullptr, {}},
      {"another tag", "<b>x</b>", "<b>x</b>", "00000000", {}},
      {"cut off", "x<color=#ff0000", "x<color=#ff0000", nullptr, {}},
      {"lone bracket", "a < b > c", "a < b > c", nullptr, {}},
  };
  for (const TagCase& c : cases) {
    // Parsing runs on code points, not bytes, so "分数" has two paint entries although it takes six
    // bytes in UTF-8.
    ColoredText t = parseColorTags(decodeUtf8(c.input));
    EXPECT_EQ(encodeUtf8(t.text), c.drawn) << c.name;
    std::u32string drawn = decodeUtf8(c.drawn);
    // A null `paint` expands to one zero for each decoded code point, which is why `drawn` is
    // decoded before its length is taken.
    EXPECT_EQ(digits(t.paint), c.paint ? std::string(c.paint) : std::string(drawn.size(), '0')) << c.name;
    EXPECT_EQ(t.colours, c.colours) << c.name;
    // `tinted()` follows the list of colours, not the text: a pair of tags around nothing leaves
    // no text but still counts as tinted.
    EXPECT_EQ(t.tinted(), !c.colours.empty()) << c.name;
  }
}

// Paint indices are 8 bits wide and 0 is taken by the label, which leaves 255 for tags. The 300
// tags all have different colours, so none can share an index.
TEST(ColorTagTest, PastTheLastPaintSlotTagsPaintInTheLabelColour) {
  std::u32string s;
  for (int i = 0; i < 300; ++i) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "<color=#%06x>x</color>", i);
    s += decodeUtf8(tag);
  }
  ColoredText t = parseColorTags(s);
  // Each tag encloses a single "x", so position i belongs to tag i. The tags beyond the limit are
  // still removed from the text; only their colour is lost.
  ASSERT_EQ(t.text.size(), 300u);
  EXPECT_EQ(t.colours.size(), 255u);
  // Tag 254 is the 255th colour and takes the last index, 255. Tag 255 finds none left and falls
  // back to 0.
  EXPECT_EQ(t.paint[254], 255);
  EXPECT_EQ(t.paint[255], 0) << "no paint index wraps round to another tag's colour";
  EXPECT_EQ(t.paint[299], 0);
}

}  // namespace
}  // namespace vr
