/*
 * Collects the frame's overlay items in call order and sorts indices, not the items, when a
 * drawing order is asked for.
 */
#include "platform/render/overlay.h"

#include <algorithm>
#include <numeric>

namespace vr {

Overlay& Overlay::get() {
  static Overlay overlay;
  return overlay;
}

void Overlay::drawTexture(const ScreenRect& r, const vr::Texture* tex, Rgba tint, float depth) {
  items_.push_back(Item{Item::Texture, r, tex, {}, 0, tint, depth});
}

void Overlay::drawLabel(const ScreenRect& r, std::string_view text, int fontSize, Rgba color, float depth) {
  if (text.empty()) return;
  items_.push_back(Item{Item::Label, r, nullptr, std::string(text), fontSize, color, depth});
}

void Overlay::drawOrder(std::vector<size_t>& out) const {
  out.resize(items_.size());
  std::iota(out.begin(), out.end(), size_t(0));
  // Stability keeps equal depths in call order: depths 0, -10, 0 give the indices 0, 2, 1.
  std::stable_sort(out.begin(), out.end(), [this](size_t a, size_t b) { return items_[a].depth > items_[b].depth; });
}

}  // namespace vr
