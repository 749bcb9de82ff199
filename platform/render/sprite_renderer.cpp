#include "platform/render/sprite_renderer.h"

namespace vr {

void SpriteRenderer::declare(TypeBuilder<SpriteRenderer>& t) {
  t.field<&SpriteRenderer::texture>("texture");
  t.field<&SpriteRenderer::color>("color");
  t.field<&SpriteRenderer::size>("size");
  t.field<&SpriteRenderer::pixelsPerUnit>("pixelsPerUnit");
  t.field<&SpriteRenderer::pivot>("pivot");
  t.field<&SpriteRenderer::flipX>("flipX");
  t.field<&SpriteRenderer::flipY>("flipY");
  t.field<&SpriteRenderer::additive>("additive");
  t.field<&SpriteRenderer::sortingOrder>("sortingOrder");
}

Vec2 SpriteRenderer::drawSize() const {
  if (size.x != 0 || size.y != 0) return size;
  const Texture* t = drawTexture();
  if (!t || t->width() == 0 || pixelsPerUnit <= 0) return {1, 1};
  return {t->width() / pixelsPerUnit, t->height() / pixelsPerUnit};
}

}  // namespace vr
