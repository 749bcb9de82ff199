#pragma once
// Text to pixels: UTF-8 in, an RGBA image out, white-on-transparent tinted by the style's
// colour, straight (not premultiplied) alpha. "\n" breaks a line; a box width wraps lines at
// spaces and between CJK characters; rich text takes colour tags (platform/text/rich_text.h).
// Main thread only (the fonts are shared).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image/image.h"
#include "platform/math/color.h"

namespace vr {

class FontSet;

struct TextStyle {
  int fontSize = 32;  // pixels per em at one pixel per unit
  Rgba color{1, 1, 1, 1};
  enum class Align { Left, Center, Right } align = Align::Center;
  float boxWidth = 0;        // in units; 0: no wrapping, the image is as wide as the widest line
  float lineSpacing = 1.0f;  // factor on the font's line height
  bool richText = false;     // colour tags colour the text between them and are not drawn
};

// Glyph coverage with, for rich text, the colour each pixel is painted in.
struct TextCoverage {
  Image coverage;               // white pixels whose alpha is the glyph coverage
  std::vector<uint8_t> paint;   // per pixel, row by row: 0 the style's colour, k > 0 colours[k - 1];
                                // empty when no tag colours anything
  std::vector<Rgba32> colours;  // the tags' colours
};

// Renders `utf8` with the system fonts. The image is boxWidth * pixelsPerUnit wide when a box
// is set, else as wide as the widest line; lines are aligned inside that width. Empty text
// (or no font at all) gives an empty image.
Image rasterizeText(std::string_view utf8, const TextStyle& style, float pixelsPerUnit = 1.0f);
// The same with a given font chain.
Image rasterizeText(std::string_view utf8, const TextStyle& style, float pixelsPerUnit, FontSet& fonts);

// Coverage only: white pixels whose alpha is the glyph coverage (style.color is ignored).
Image rasterizeCoverage(std::string_view utf8, const TextStyle& style, float pixelsPerUnit, FontSet& fonts);
// A coverage image tinted: every pixel takes the colour's rgb, alpha = coverage * colour alpha.
Image tintCoverage(const Image& coverage, Rgba color);
// Coverage with the tag colours of rich text (style.color is ignored).
TextCoverage rasterizeTextCoverage(std::string_view utf8, const TextStyle& style, float pixelsPerUnit, FontSet& fonts);
// Tinted: a pixel of the style's colour as above; a tagged pixel takes the tag's rgb, and alpha
// = coverage * tag alpha * `color`'s alpha, so fading the label fades its coloured parts too.
Image tintCoverage(const TextCoverage& coverage, Rgba color);

// Code points of UTF-8 text; a malformed sequence gives one U+FFFD per bad byte.
std::u32string decodeUtf8(std::string_view utf8);
// UTF-8 bytes of code points (each assumed valid).
std::string encodeUtf8(std::u32string_view cps);

}  // namespace vr
