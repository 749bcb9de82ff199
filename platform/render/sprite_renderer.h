#pragma once
// A textured rectangle in the node's xy plane, facing -z, tinted by `color`. Its size in
// node units is `size`, or the texture's pixels / `pixelsPerUnit` when `size` is zero (a
// sprite without texture and size is 1 x 1). `pivot` is the point of the rectangle that sits
// on the node: (0.5, 0.5) the centre, (0, 0.5) the left edge.
#include <memory>

#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/render/renderer.h"
#include "platform/templates/type_registry.h"

namespace vr {

class SpriteRenderer : public Renderer {
  VR_TYPE(SpriteRenderer, Renderer)

 public:
  static void declare(TypeBuilder<SpriteRenderer>& t);

  std::shared_ptr<const Texture> texture;  // null: a plain rectangle of `color`
  Rgba color = Rgba::white();
  Vec2 size;                 // zero: from the texture
  float pixelsPerUnit = 100.f;
  Vec2 pivot{0.5f, 0.5f};
  bool flipX = false, flipY = false;
  bool additive = false;
  // Nine-slice drawing: with sliceBorder > 0 (texture pixels), the texture's corners keep
  // their shape and only its edges and middle stretch. sliceSize is the corner's size in node
  // units (0: sliceBorder / pixelsPerUnit); it never exceeds half the rectangle's shorter
  // side, so a large value draws a pill of any length.
  float sliceBorder = 0;
  float sliceSize = 0;

  // Overrides the main texture for this sprite only (null: back to `texture`).
  void setTextureOverride(std::shared_ptr<const Texture> t) { override_ = std::move(t); }
  const Texture* drawTexture() const { return override_ ? override_.get() : texture.get(); }
  // The rectangle's size in node units.
  Vec2 drawSize() const;
  // The grid of a sliced sprite in node units (x from the left edge, y from the bottom, before
  // the pivot) and its texture coordinates (0..1, not flipped); false when it is not sliced
  // (no border, or no texture to slice).
  bool sliceGrid(float xs[4], float us[4], float ys[4], float vs[4]) const;

 private:
  std::shared_ptr<const Texture> override_;
};

}  // namespace vr
