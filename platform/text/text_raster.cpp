/*
 * Turns UTF-8 into pixels in stages: bytes are decoded and cleaned, colour tags become one paint
 * number per code point, each code point gets a font, paragraphs are wrapped by measured width,
 * and the lines are drawn run by run into one coverage image. Measuring and drawing share the same
 * run splitter, so wrapping agrees with what is drawn. Shaper::assign() must succeed before
 * widths, runs or metrics are asked for, because it fills the font list and the metrics. Colour
 * comes last and works on a copy, so one coverage can be tinted many times.
 */
#include "platform/text/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/text/font_set.h"
#include "platform/text/rich_text.h"
#include "platform/text/text_layout.h"

namespace vr {
namespace {

constexpr int kMaxPixelSize = 512;
constexpr int kMaxImageSide = 4096;
constexpr size_t kMaxCodePoints = 8192;

// Does not validate: a surrogate or a value above 0x10FFFF would be written as it stands. Example:
// 0x20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Code points with the font each is drawn in, and that font chain's metrics at one size.
class Shaper {
 public:
  // `paint` (one entry per code point, or empty) splits runs where the colour changes, so the
  // widths measured are the widths drawn.
  Shaper(FontSet& fonts, int px, const std::vector<uint8_t>& paint) : fonts_(fonts), px_(px), paint_(paint) {}

  // Picks a font per code point; false when no font can be opened at all.
  bool assign(const std::u32string& cps) {
    // After success, -1 remains only on newlines. Those belong to no line, so forEachRun() never
    // meets them.
    fontOf_.assign(cps.size(), -1);
    for (size_t i = 0; i < cps.size(); ++i) {
      if (cps[i] == U'\n') continue;
      int f = fonts_.fontIndexFor(cps[i]);
      if (f < 0) {
        fonts_.reportMissing(cps[i]);
        f = 0;  // drawn as the first font's missing-glyph box
      }
      // A font can cover the character and still fail to open at this size; the first font that
      // opens then stands in, so used() reads metrics from an open font.
      if (!fonts_.font(f, px_)) f = firstOpenable();
      if (f < 0) return false;
      fontOf_[i] = f;
      used(f);
    }
    return true;
  }
  int ascent() const { return ascent_; }
  int height() const { return ascent_ + descent_; }
  int lineSkip() const { return lineSkip_; }
  int fontOf(size_t i) const { return fontOf_[i]; }

  // Calls fn(font, utf8, paint) for each run of one font and one paint within [begin, end).
  template <class Fn>
  void forEachRun(const std::u32string& cps, size_t begin, size_t end, Fn fn) {
    size_t i = begin;
    while (i < end) {
      int f = fontOf_[i];
      uint8_t p = paintOf(i);
      // The buffer is shared by all runs, so fn must not keep the string or start another
      // forEachRun(). Paints 0, 1, 1 on "abc" in one font give the runs "a" and "bc".
      run_.clear();
      while (i < end && fontOf_[i] == f && paintOf(i) == p) appendUtf8(run_, cps[i++]);
      fn(fonts_.font(f, px_), run_, p);
    }
  }
  int width(const std::u32string& cps, size_t begin, size_t end) {
    int total = 0;
    forEachRun(cps, begin, end, [&](TTF_Font* font, const std::string& s, uint8_t) {
      int w = 0, h = 0;
      // A run that cannot be measured adds nothing here, and the drawing pass skips it as well, so
      // both agree.
      if (TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0) total += w;
    });
    return total;
  }

 private:
  int firstOpenable() {
    for (int i = 0; i < int(fonts_.files().size()); ++i)
      if (fonts_.font(i, px_)) return i;
    return -1;
  }
  // Takes the largest metrics over the fonts in use, so lines of mixed fonts share one baseline
  // and one height. Ascent and descent grow separately: 30 and 8 with 28 and 12 give a height of
  // 42.
  void used(int f) {
    if (std::find(usedFonts_.begin(), usedFonts_.end(), f) != usedFonts_.end()) return;
    usedFonts_.push_back(f);
    TTF_Font* font = fonts_.font(f, px_);
    ascent_ = std::max(ascent_, TTF_FontAscent(font));
    // SDL_ttf reports the descent as a negative offset from the baseline; the sign is flipped to
    // get a distance.
    descent_ = std::max(descent_, -TTF_FontDescent(font));
    lineSkip_ = std::max(lineSkip_, TTF_FontLineSkip(font));
  }

  uint8_t paintOf(size_t i) const { return paint_.empty() ? 0 : paint_[i]; }

  FontSet& fonts_;
  int px_;
  // A reference, not a copy: the vector must outlive the Shaper and be complete before the Shaper
  // is built.
  const std::vector<uint8_t>& paint_;
  std::vector<int> fontOf_;
  std::vector<int> usedFonts_;
  std::string run_;
  int ascent_ = 0, descent_ = 0, lineSkip_ = 0;
};

// Copies a rendered run's coverage into the image at (x, y), keeping the larger alpha where
// glyphs of neighbouring runs overlap; with a paint map, the pixel takes the paint of the run
// that gave it that alpha.
void blitCoverage(SDL_Surface* src, Image& dst, int x, int y, std::vector<uint8_t>* paintMap, uint8_t paint) {
  SDL_Surface* s = src;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!s) return;
  }
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  uint8_t* out = dst.pixels().data();
  for (int row = 0; row < s->h; ++row) {
    int dy = y + row;
    // Runs may hang over any side of the image, since aligned or clipped lines can start at a
    // negative x; such pixels are skipped.
    if (dy < 0 || dy >= dst.height()) continue;
    // Rows are stepped by pitch in bytes, because a surface row may be padded beyond its width.
    const auto* in =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + row * s->pitch);
    for (int col = 0; col < s->w; ++col) {
      int dx = x + col;
      if (dx < 0 || dx >= dst.width()) continue;
      uint8_t a = uint8_t(in[col] >> 24);
      size_t at = size_t(dy) * dst.width() + dx;
      uint8_t& da = out[at * 4 + 3];
      // On equal alpha the earlier run keeps both the pixel and its paint.
      if (a <= da) continue;
      da = a;
      if (paintMap) (*paintMap)[at] = paint;
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  // Frees only the converted copy; the surface passed in stays the caller's to free.
  if (s != src) SDL_FreeSurface(s);
}

// Carriage returns are among the dropped characters, so "\r\n" acts as a single line break. The
// length limit applies before tags are parsed, so the characters of tags count towards it.
std::u32string cleaned(std::string_view utf8) {
  std::u32string cps = decodeUtf8(utf8);
  std::u32string out;
  out.reserve(cps.size());
  for (char32_t c : cps) {
    if (c == U'\t') c = U' ';
    if (c < 0x20 && c != U'\n') continue;  // other control characters draw nothing
    out += c;
  }
  if (out.size() > kMaxCodePoints) {
    logLine("WARNING: Text: " + std::to_string(out.size()) + " characters cut to " +
            std::to_string(kMaxCodePoints));
    out.resize(kMaxCodePoints);
  }
  return out;
}

// Per pixel: the paint's colour; alpha = coverage * the paint's alpha * the label's alpha.
void tintPainted(Image& img, const std::vector<uint8_t>& paint, const std::vector<Rgba32>& colours, Rgba color) {
  Rgba32 base = Rgba32::from(color);
  float a = std::clamp(color.a, 0.f, 1.f);
  auto& px = img.pixels();
  for (size_t i = 0, p = 0; i < px.size(); i += 4, ++p) {
    uint8_t k = p < paint.size() ? paint[p] : 0;
    // Paint numbers start at 1, with 0 for the label's own colour; a number beyond the list also
    // falls back to that colour.
    Rgba32 c = k == 0 || k > colours.size() ? base : colours[k - 1];
    float ca = k == 0 || k > colours.size() ? a : a * (c.a / 255.f);
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    // Adding 0.5 rounds to nearest. Coverage 200 with tag alpha 128 and label alpha 0.5 gives 200
    // * 0.251, stored as 50.
    px[i + 3] = uint8_t(px[i + 3] * ca + 0.5f);
  }
}

void tintInPlace(Image& img, Rgba color) {
  Rgba32 c = Rgba32::from(color);
  float a = std::clamp(color.a, 0.f, 1.f);
  auto& px = img.pixels();
  for (size_t i = 0; i < px.size(); i += 4) {
    px[i] = c.r;
    px[i + 1] = c.g;
    px[i + 2] = c.b;
    // The clamped alpha keeps the result within a byte; coverage 255 at alpha 0.5 becomes 128.
    px[i + 3] = uint8_t(px[i + 3] * a + 0.5f);
  }
}

}  // namespace

std::u32string decodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    // Length 0 marks a byte that cannot start a sequence, such as a stray continuation byte.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= s.size();
    for (int k = 1; ok && k < len; ++k) {
      auto cb = static_cast<unsigned char>(s[i + k]);
      if ((cb & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (cb & 0x3F);
    }
    // Smallest value allowed for each length, which rejects overlong forms: C0 80 decodes to 0,
    // below the 0x80 needed for two bytes.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ok && (c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))) ok = false;
    if (!ok) {
      out += char32_t(0xFFFD);
      // Advances one byte only, so a valid character right after a broken sequence survives: E2 82
      // 41 gives two U+FFFD and then "A".
      ++i;
      continue;
    }
    out += c;
    i += size_t(len);
  }
  return out;
}

std::string encodeUtf8(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) appendUtf8(out, c);
  return out;
}

TextCoverage rasterizeTextCoverage(std::string_view utf8, const TextStyle& style, float pixelsPerUnit,
                                   FontSet& fonts) {
  if (utf8.empty() || fonts.empty()) return {};
  float pxf = float(style.fontSize) * pixelsPerUnit;
  // Written as a negation so that a NaN scale is caught here too.
  if (!(pxf >= 0.5f)) {
    logLine("WARNING: Text: font size " + std::to_string(style.fontSize) + " at " +
            std::to_string(pixelsPerUnit) + " pixels per unit draws nothing");
    return {};
  }
  int px = std::min(kMaxPixelSize, std::max(1, int(std::lround(pxf))));
  std::u32string cps = cleaned(utf8);
  TextCoverage out;
  std::vector<uint8_t> paint;  // per code point
  if (style.richText) {
    ColoredText ct = parseColorTags(cps);
    cps = std::move(ct.text);
    // Without tinted text the paint list stays empty, which leaves runs unsplit and makes
    // tintCoverage() use the plain tint.
    if (ct.tinted()) {
      paint = std::move(ct.paint);
      out.colours = std::move(ct.colours);
    }
  }
  Shaper shaper(fonts, px, paint);
  if (!shaper.assign(cps)) return {};

  // 0 tells wrapParagraph() not to wrap. A real box is therefore kept at 1 pixel or more, or a
  // tiny one would turn wrapping off.
  int boxPx = 0;
  if (style.boxWidth > 0 && std::isfinite(style.boxWidth * pixelsPerUnit))
    boxPx = std::clamp(int(std::lround(style.boxWidth * pixelsPerUnit)), 1, kMaxImageSide);

  std::vector<LineSpan> lines;
  size_t start = 0;
  // Runs one step past the end to close the last paragraph. A trailing newline thus adds an empty
  // line: "a\n" gives the spans [0, 1) and [2, 2).
  for (size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && cps[i] != U'\n') continue;
    std::u32string_view para(cps.data() + start, i - start);
    auto paraLines = wrapParagraph(
        para, boxPx, [&](size_t b, size_t e) { return shaper.width(cps, start + b, start + e); });
    // Spans come back relative to the paragraph and are shifted to index the whole text.
    for (auto l : paraLines) lines.push_back({start + l.begin, start + l.end});
    start = i + 1;
  }

  std::vector<int> widths;
  int widest = 0;
  for (const auto& l : lines) {
    widths.push_back(shaper.width(cps, l.begin, l.end));
    widest = std::max(widest, widths.back());
  }
  int w = boxPx > 0 ? boxPx : widest;
  // Text made only of newlines uses no font, so its height is 0 and it ends here even with a box
  // set.
  if (w <= 0 || shaper.height() <= 0) return {};
  float spacing = std::isfinite(style.lineSpacing) ? std::clamp(style.lineSpacing, 0.f, 10.f) : 1.f;
  // At least one pixel, so a spacing of 0 still moves each line down.
  int step = std::max(1, int(std::lround(shaper.lineSkip() * spacing)));
  // The last line counts with its full height instead of a step: 3 lines with step 40 and height
  // 42 need 2 * 40 + 42 = 122 pixels.
  long h = long(lines.size() - 1) * step + shaper.height();
  if (w > kMaxImageSide || h > kMaxImageSide) {
    logLine("WARNING: Text: a " + std::to_string(w) + " x " + std::to_string(h) +
            " text image is clipped to " + std::to_string(kMaxImageSide) + " pixels a side");
    w = std::min(w, kMaxImageSide);
    h = std::min<long>(h, kMaxImageSide);
  }

  Image& img = out.coverage;
  // Starts at alpha 0, because blitCoverage() only ever raises alpha and leaves the white rgb
  // alone.
  img = Image(w, int(h), Rgba32(255, 255, 255, 0));
  std::vector<uint8_t>* paintMap = nullptr;
  if (!paint.empty()) {
    out.paint.assign(size_t(w) * size_t(h), 0);
    paintMap = &out.paint;
  }
  const SDL_Color white{255, 255, 255, 255};
  for (size_t li = 0; li < lines.size(); ++li) {
    int top = int(li) * step;
    if (top >= h) break;
    int x = 0;
    // Can be negative when a line is wider than the image; centring then cuts both ends, right
    // alignment the start.
    if (style.align == TextStyle::Align::Center) x = (w - widths[li]) / 2;
    if (style.align == TextStyle::Align::Right) x = w - widths[li];
    shaper.forEachRun(cps, lines[li].begin, lines[li].end, [&](TTF_Font* font, const std::string& s, uint8_t p) {
      int rw = 0, rh = 0;
      if (TTF_SizeUTF8(font, s.c_str(), &rw, &rh) != 0) return;
      if (SDL_Surface* surf = TTF_RenderUTF8_Blended(font, s.c_str(), white)) {
        // Lowers fonts with a smaller ascent onto the common baseline: with a largest ascent of
        // 30, a font of ascent 24 is drawn 6 pixels further down.
        blitCoverage(surf, img, x, top + shaper.ascent() - TTF_FontAscent(font), paintMap, p);
        SDL_FreeSurface(surf);
      }
      // Advances by the measured width even if rendering failed, so later runs keep their places.
      x += rw;
    });
  }
  return out;
}

// Tags are still removed when richText is set; only their colours are dropped.
Image rasterizeCoverage(std::string_view utf8, const TextStyle& style, float pixelsPerUnit, FontSet& fonts) {
  return rasterizeTextCoverage(utf8, style, pixelsPerUnit, fonts).coverage;
}

Image tintCoverage(const TextCoverage& coverage, Rgba color) {
  Image img = coverage.coverage;
  if (coverage.paint.empty())
    tintInPlace(img, color);
  else
    tintPainted(img, coverage.paint, coverage.colours, color);
  return img;
}

Image tintCoverage(const Image& coverage, Rgba color) {
  Image img = coverage;
  tintInPlace(img, color);
  return img;
}

Image rasterizeText(std::string_view utf8, const TextStyle& style, float pixelsPerUnit, FontSet& fonts) {
  return tintCoverage(rasterizeTextCoverage(utf8, style, pixelsPerUnit, fonts), style.color);
}

Image rasterizeText(std::string_view utf8, const TextStyle& style, float pixelsPerUnit) {
  return rasterizeText(utf8, style, pixelsPerUnit, FontSet::global());
}

}  // namespace vr
