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

  // Overrides the main texture for this sprite only (null: back to `texture`).
  void setTextureOverride(std::shared_ptr<const Texture> t) { override_ = std::move(t); }
  const Texture* drawTexture() const { return override_ ? override_.get() : texture.get(); }
  // The rectangle's size in node units.
  Vec2 drawSize() const;

 private:
  std::shared_ptr<const Texture> override_;
};

}  // namespace vr
