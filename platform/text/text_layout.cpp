#include "platform/text/text_layout.h"

namespace vr {
namespace {

bool isSpace(char32_t c) { return c == U' ' || c == 0x3000; }

// East Asian wide characters: lines may break between any two of them.
bool isWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Punctuation that must not start a line.
bool isClosing(char32_t c) {
  switch (c) {
    case U'!':
    case U'?':
    case U',':
    case U'.':
    case U':':
    case U';':
    case U')':
    case 0x3001:
    case 0x3002:
    case 0x3009:
    case 0x300B:
    case 0x300D:
    case 0x300F:
    case 0xFF01:
    case 0xFF09:
    case 0xFF0C:
    case 0xFF0E:
    case 0xFF1A:
    case 0xFF1B:
    case 0xFF1F:
    case 0x2026:
      return true;
    default:
      return false;
  }
}

// Punctuation that must not end a line.
bool isOpening(char32_t c) {
  switch (c) {
    case U'(':
    case 0x3008:
    case 0x300A:
    case 0x300C:
    case 0x300E:
    case 0xFF08:
      return true;
    default:
      return false;
  }
}

size_t trimEnd(std::u32string_view t, size_t begin, size_t end) {
  while (end > begin && isSpace(t[end - 1])) --end;
  return end;
}

}  // namespace

bool canBreakBefore(std::u32string_view text, size_t i) {
  if (i == 0 || i >= text.size()) return false;
  char32_t prev = text[i - 1], cur = text[i];
  if (isSpace(cur) || isClosing(cur) || isOpening(prev)) return false;
  if (isSpace(prev)) return true;
  return isWide(prev) || isWide(cur);
}

std::vector<LineSpan> wrapParagraph(std::u32string_view text, int maxWidth, const RunWidth& width) {
  const size_t n = text.size();
  if (maxWidth <= 0 || n == 0) return {{0, n}};
  std::vector<LineSpan> lines;
  size_t s = 0;
  while (s < n) {
    if (trimEnd(text, s, n) == s) {  // only spaces left
      if (lines.empty()) lines.push_back({s, s});
      break;
    }
    size_t bestEnd = 0, bestNext = 0;
    bool found = false;
    for (size_t p = s + 1; p <= n; ++p) {
      if (p < n && !canBreakBefore(text, p)) continue;
      size_t e = trimEnd(text, s, p);
      if (e == s) continue;
      if (width(s, e) > maxWidth) break;
      bestEnd = e;
      bestNext = p;
      found = true;
    }
    if (!found) {
      // The first piece alone is too wide: cut it at the last character that fits (at least one).
      size_t q = s + 1;
      while (q < n && !isSpace(text[q]) && width(s, q + 1) <= maxWidth) ++q;
      bestEnd = q;
      bestNext = q;
    }
    lines.push_back({s, bestEnd});
    s = bestNext;
    while (s < n && isSpace(text[s])) ++s;
  }
  return lines;
}

}  // namespace vr
