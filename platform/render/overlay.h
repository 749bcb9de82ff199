#pragma once
// Immediate-mode overlay drawn after every camera: full-screen fades, the frame counter, debug
// text. Items are drawn in depth order, greater depth first, so a nearer item (smaller depth)
// covers a farther one: a fade at depth -10 covers items at depth 0. Equal depths draw in call
// order. Calls are made during a frame (onUpdate/onLateUpdate) and drawn that frame; the list
// is emptied when the next frame begins, so after a frame tests read what it drew.
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/color.h"

namespace vr {

class Texture;  // platform/render/texture.h

// A rectangle of the virtual screen: bottom-left corner and size, in screen units.
struct ScreenRect {
  float x = 0, y = 0, w = 768, h = 1024;
};

class Overlay {
 public:
  static Overlay& get();
  // A texture stretched over `r`, multiplied by `tint`; tex null draws the plain tint colour.
  // The texture must live until the frame has been drawn.
  void drawTexture(const ScreenRect& r, const Texture* tex, Rgba tint, float depth);
  // Text from the top-left corner of `r`, left-aligned, wrapped to the rectangle's width;
  // `fontSize` in screen units.
  void drawLabel(const ScreenRect& r, std::string_view text, int fontSize, Rgba color, float depth);

  struct Item {
    enum Kind { Texture, Label } kind;
    ScreenRect rect;
    const vr::Texture* tex;
    std::string text;
    int fontSize;
    Rgba color;
    float depth;
  };
  // This frame's items in call order, for the renderer and tests.
  const std::vector<Item>& items() const { return items_; }
  // The items in drawing order (greater depth first, stable); fills `out` with indices.
  void drawOrder(std::vector<size_t>& out) const;
  // Empties the list; the renderer calls it as each frame begins.
  void clear() { items_.clear(); }

 private:
  std::vector<Item> items_;
};

}  // namespace vr
