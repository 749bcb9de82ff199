/*
 * Turns a label's fields into a cached image and reports when that image goes stale. Setters only
 * store values; sync() compares the fields with the last seen copies, raises dirty flags and bumps
 * the revision. raster() then redoes glyph coverage, or just the tint and outline, as the flags
 * require. Size and padding are read through raster(), so they may rasterize too.
 */
#include "platform/text/text_label.h"

#include <algorithm>

#include "platform/templates/type_registry.h"
#include "platform/text/font_set.h"
#include "platform/text/text_outline.h"

namespace vr {

void TextLabel::declare(TypeBuilder<TextLabel>& t) {
  t.field<&TextLabel::text_>("text");
  t.field<&TextLabel::color_>("color");
  t.field<&TextLabel::fontSize_>("fontSize");
  t.field<&TextLabel::alignment_>("alignment");
  t.field<&TextLabel::boxWidth_>("boxWidth");
  t.field<&TextLabel::lineSpacing_>("lineSpacing");
  t.field<&TextLabel::richText_>("richText");
  t.field<&TextLabel::outlineWidth_>("outlineWidth");
  t.field<&TextLabel::outlineColor_>("outlineColor");
  t.field<&TextLabel::sortingOrder_>("sortingOrder");
  t.field<&TextLabel::declutter_>("declutter");
}

void TextLabel::sync() const {
  // Compared field by field so a frame without changes copies nothing.
  const Shape& seen = seenShape_;
  bool changed = false;
  if (text_ != seen.text || fontSize_ != seen.fontSize || alignment_ != seen.alignment ||
      boxWidth_ != seen.boxWidth || lineSpacing_ != seen.lineSpacing || richText_ != seen.richText ||
      outlineWidth_ != seen.outlineWidth) {
    seenShape_ = shape();
    shapeDirty_ = true;
    changed = true;
  }
  if (!(color_ == seenColor_) || !(outlineColor_ == seenOutlineColor_)) {
    seenColor_ = color_;
    seenOutlineColor_ = outlineColor_;
    tintDirty_ = true;
    changed = true;
  }
  // One step per sync, however many fields differ: new text and a new colour together add 1.
  if (changed) ++revision_;
}

const Image& TextLabel::raster() const {
  sync();
  if (shapeDirty_) {
    TextStyle style;
    style.fontSize = fontSize_;
    style.align = alignment_;
    style.boxWidth = boxWidth_;
    style.lineSpacing = lineSpacing_;
    style.richText = richText_;
    coverage_ = rasterizeTextCoverage(text_, style, 1.0f, FontSet::global());
    shapeDirty_ = false;
    // The old raster_ was tinted from the replaced coverage, so it must be rebuilt even if no
    // colour changed.
    tintDirty_ = true;
  }
  if (tintDirty_) {
    raster_ = tintCoverage(coverage_, color_);
    if (outlineWidth_ > 0) raster_ = outlineText(raster_, outlineWidth_, outlineColor_);
    tintDirty_ = false;
  }
  return raster_;
}

uint64_t TextLabel::revision() const {
  sync();
  return revision_;
}

// Includes the rim: a 100 x 40 text with outline width 3 gives 106 x 46.
Vec2 TextLabel::sizeInUnits() const {
  const Image& img = raster();
  return {float(img.width()), float(img.height())};
}

float TextLabel::outlinePadding() const {
  // The raster is drawn one pixel per unit of node space.
  return raster().empty() ? 0.f : float(std::clamp(outlineWidth_, 0, kMaxTextOutline));
}

void registerTextTypes() { TypeRegistry::global().add<TextLabel>(); }

}  // namespace vr
