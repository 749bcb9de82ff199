// Line breaking rules with one pixel per character, so the box is a character count.
#include "platform/text/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/text_raster.h"

namespace vr {
namespace {

std::vector<std::string> wrapped(const std::string& utf8, int box) {
  std::u32string t = decodeUtf8(utf8);
  std::vector<std::string> out;
  auto lines = wrapParagraph(t, box, [](size_t b, size_t e) { return int(e - b); });
  for (const auto& l : lines) out.push_back(encodeUtf8(t.substr(l.begin, l.end - l.begin)));
  return out;
}

struct Case {
  const char* text;
  int box;
  std::vector<std::string> lines;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.text; }

class WrapRulesTest : public ::testing::TestWithParam<Case> {};

TEST_P(WrapRulesTest, BreaksWhereAllowed) {
  const Case& c = GetParam();
  EXPECT_EQ(wrapped(c.text, c.box), c.lines) << c.text << " in " << c.box;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, WrapRulesTest,
    ::testing::Values(
        Case{"aaa bbb ccc ddd", 10, {"aaa bbb", "ccc ddd"}},
        Case{"aaa bbb ccc ddd", 0, {"aaa bbb ccc ddd"}},  // no box: no wrapping
        Case{"aaa  bbb", 4, {"aaa", "bbb"}},              // spaces at the break vanish
        Case{"abcdefghij", 4, {"abcd", "efgh", "ij"}},    // a long word is cut
        Case{"ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
        Case{"你能打破我的纪录吗？", 3, {"你能打", "破我的", "纪录", "吗？"}},  // "？" never starts a line
        Case{"在#Brassmoor上得了", 6, {"在", "#Brass", "moor上得", "了"}},
        Case{"OK !", 2, {"OK", "!"}},  // too narrow: cut at the space
        Case{"", 5, {""}}, Case{"   ", 2, {""}}));

TEST(WrapRulesTest, NoBreakInsideLatinWordsOrBeforeClosingMarks) {
  std::u32string t = U"ab 冲吧！";
  EXPECT_FALSE(canBreakBefore(t, 1));  // inside "ab"
  EXPECT_TRUE(canBreakBefore(t, 3));   // after the space
  EXPECT_TRUE(canBreakBefore(t, 4));   // between two Han characters
  EXPECT_FALSE(canBreakBefore(t, 5));  // before the full-width "！"
}

}  // namespace
}  // namespace vr
