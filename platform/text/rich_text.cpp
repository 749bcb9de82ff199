/*
 * Splits tagged text into plain characters and one colour index for each. A first pass collects
 * the well-formed tags, a second pairs them with a stack, and a third copies the text, skipping
 * paired tags and keeping the colours in force on another stack. Unpaired tags are copied like
 * other characters.
 */
#include "platform/text/rich_text.h"

#include <algorithm>
#include <optional>

namespace vr {
namespace {

constexpr std::u32string_view kOpen = U"<color=#";
constexpr std::u32string_view kClose = U"</color>";
constexpr size_t kMaxColours = 255;

int hexValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return int(c - U'0');
  if (c >= U'a' && c <= U'f') return int(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return int(c - U'A') + 10;
  return -1;
}

struct Tag {
  size_t at = 0, length = 0;
  bool open = false;
  Rgba32 colour;
  bool matched = false;
};

// An opening tag at `at`: "<color=#" then 6 or 8 hex digits then ">".
std::optional<Tag> openingAt(std::u32string_view s, size_t at) {
  if (s.substr(at, kOpen.size()) != kOpen) return std::nullopt;
  size_t p = at + kOpen.size();
  size_t digits = 0;
  while (p + digits < s.size() && hexValue(s[p + digits]) >= 0 && digits < 9) ++digits;
  // The scan stops at nine digits, so a longer run fails here without being read to its end.
  if ((digits != 6 && digits != 8) || p + digits >= s.size() || s[p + digits] != U'>') return std::nullopt;
  // Six digits leave alpha at 255: 80FF00 gives 128, 255, 0, 255.
  uint8_t ch[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < digits / 2; ++i)
    ch[i] = uint8_t(hexValue(s[p + 2 * i]) * 16 + hexValue(s[p + 2 * i + 1]));
  Tag t;
  t.at = at;
  t.length = kOpen.size() + digits + 1;
  t.open = true;
  t.colour = {ch[0], ch[1], ch[2], ch[3]};
  return t;
}

}  // namespace

ColoredText parseColorTags(std::u32string_view s) {
  ColoredText out;
  // Every well-formed tag, then opening and closing tags paired innermost first.
  std::vector<Tag> tags;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != U'<') continue;
    if (auto t = openingAt(s, i)) {
      tags.push_back(*t);
      // One less than the tag's length, as the loop adds the rest.
      i += t->length - 1;
    } else if (s.substr(i, kClose.size()) == kClose) {
      tags.push_back({i, kClose.size(), false, {}, false});
      i += kClose.size() - 1;
    }
  }
  std::vector<size_t> openStack;
  for (size_t k = 0; k < tags.size(); ++k) {
    if (tags[k].open) {
      openStack.push_back(k);
    } else if (!openStack.empty()) {
      // A closing tag takes the nearest open one, so with two openings and one closing the outer
      // opening stays text.
      size_t o = openStack.back();
      openStack.pop_back();
      tags[o].matched = tags[k].matched = true;
    }
  }

  out.text.reserve(s.size());
  out.paint.reserve(s.size());
  // The bottom 0 is the label's colour. Paired tags balance, so it is never popped and back() is
  // valid.
  std::vector<uint8_t> paintStack{0};
  size_t next = 0;
  for (size_t i = 0; i < s.size();) {
    while (next < tags.size() && (tags[next].at < i || !tags[next].matched)) ++next;
    if (next < tags.size() && tags[next].at == i) {
      const Tag& t = tags[next++];
      if (t.open) {
        // 0 stays when the table is full; it is still pushed, because the closing tag pops one
        // entry.
        uint8_t idx = 0;
        auto found = std::find(out.colours.begin(), out.colours.end(), t.colour);
        if (found != out.colours.end()) {
          idx = uint8_t(found - out.colours.begin() + 1);
        } else if (out.colours.size() < kMaxColours) {
          out.colours.push_back(t.colour);
          idx = uint8_t(out.colours.size());
        }
        paintStack.push_back(idx);
      } else {
        paintStack.pop_back();
      }
      i += t.length;
      continue;
    }
    out.text += s[i];
    out.paint.push_back(paintStack.back());
    ++i;
  }
  return out;
}

}  // namespace vr
