#pragma once
// A text component: text, colour, font size, alignment, wrapping box and line spacing; colour
// tags in the text ("<color=#RRGGBB>" ... "</color>") colour parts of it unless richText is
// off (then, as malformed tags always are, they are drawn as text); an outline of
// outlineWidth pixels in outlineColor rims it. The renderer draws raster() as a quad in node
// space, sizeInUnits() large, centred on the node for Center, with the text's left edge at
// the node for Left and its right edge for Right (the rim reaching outlinePadding() beyond).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/image/image.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/templates/field_codec.h"
#include "platform/text/text_raster.h"

namespace vr {

template <class T>
class TypeBuilder;

template <>
struct EnumNames<TextStyle::Align> {
  static constexpr std::pair<const char*, int> names[] = {{"Left", 0}, {"Center", 1}, {"Right", 2}};
};

class TextLabel : public Component {
  VR_TYPE(TextLabel, Component)

 public:
  static void declare(TypeBuilder<TextLabel>& t);

  const std::string& text() const { return text_; }
  void setText(std::string_view text) { text_ = text; }
  Rgba color() const { return color_; }
  void setColor(Rgba c) { color_ = c; }
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size; }
  TextStyle::Align alignment() const { return alignment_; }
  void setAlignment(TextStyle::Align a) { alignment_ = a; }
  float boxWidth() const { return boxWidth_; }
  void setBoxWidth(float units) { boxWidth_ = units; }
  float lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(float factor) { lineSpacing_ = factor; }
  bool richText() const { return richText_; }
  void setRichText(bool on) { richText_ = on; }
  int outlineWidth() const { return outlineWidth_; }
  void setOutlineWidth(int pixels) { outlineWidth_ = pixels; }
  Rgba outlineColor() const { return outlineColor_; }
  void setOutlineColor(Rgba c) { outlineColor_ = c; }
  // Units the outline adds on each side of the text (0 without one).
  float outlinePadding() const;
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }
  // A tag over something in a 3D view: not drawn where it would overlap a nearer tag.
  bool declutter() const { return declutter_; }
  void setDeclutter(bool on) { declutter_ = on; }

  // The text's pixels at one pixel per unit of font size, rebuilt here when a field changed
  // since the last call (a colour change only re-tints). Empty for empty text.
  const Image& raster() const;
  // Changes whenever raster() would return different pixels; cheap, rasterizes nothing.
  uint64_t revision() const;
  // Size of the raster in node-space units.
  Vec2 sizeInUnits() const;

 private:
  struct Shape {
    std::string text;
    int fontSize = 0;
    TextStyle::Align alignment = TextStyle::Align::Center;
    float boxWidth = 0;
    float lineSpacing = 0;
    bool richText = true;
    int outlineWidth = 0;
  };
  Shape shape() const { return {text_, fontSize_, alignment_, boxWidth_, lineSpacing_, richText_, outlineWidth_}; }
  // Notes field changes made since the last look (setters or template writes).
  void sync() const;

  std::string text_;
  Rgba color_{1, 1, 1, 1};
  int fontSize_ = 32;
  TextStyle::Align alignment_ = TextStyle::Align::Center;
  float boxWidth_ = 0;
  float lineSpacing_ = 1.0f;
  bool richText_ = true;
  int outlineWidth_ = 0;
  Rgba outlineColor_{0, 0, 0, 0.85f};
  int sortingOrder_ = 0;
  bool declutter_ = false;

  mutable Shape seenShape_;
  mutable Rgba seenColor_{-1, -1, -1, -1};
  mutable Rgba seenOutlineColor_{-1, -1, -1, -1};
  mutable uint64_t revision_ = 0;
  mutable bool shapeDirty_ = true;
  mutable bool tintDirty_ = true;
  mutable TextCoverage coverage_;
  mutable Image raster_;
};

// Registers TextLabel with the type registry so templates can name it. Idempotent.
void registerTextTypes();

}  // namespace vr
