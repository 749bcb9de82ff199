#pragma once
// Line breaking of one paragraph (text without "\n"), independent of fonts: the caller says
// how wide a run of code points is.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace vr {

// Code points [begin, end) of one line; spaces at a wrap point belong to no line.
struct LineSpan {
  size_t begin = 0;
  size_t end = 0;
  bool operator==(const LineSpan&) const = default;
};

// Width in pixels of the code points [begin, end) of the paragraph.
using RunWidth = std::function<int(size_t begin, size_t end)>;

// Whether a line may end just before code point `i` (0 < i < size): after a space, and
// between CJK characters, except before closing punctuation.
bool canBreakBefore(std::u32string_view text, size_t i);

// Greedy wrap at `maxWidth` pixels: each line takes as many break-separated pieces as fit; a
// piece wider than the box on its own is cut between characters. maxWidth <= 0: one line.
// Always at least one line (an empty paragraph is one empty line).
std::vector<LineSpan> wrapParagraph(std::u32string_view text, int maxWidth, const RunWidth& width);

}  // namespace vr
