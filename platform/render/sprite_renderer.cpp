/*
 * Works out how large a sprite is and how a nine-slice sprite is cut up. Both calculations read
 * the texture through drawTexture(), so an override changes the natural size and the slice
 * coordinates as well as the picture.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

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
  t.field<&SpriteRenderer::sliceBorder>("sliceBorder");
  t.field<&SpriteRenderer::sliceSize>("sliceSize");
}

Vec2 SpriteRenderer::drawSize() const {
  // One non-zero component is enough for `size` to be taken whole, so {2, 0} gives a height of 0,
  // not the texture's.
  if (size.x != 0 || size.y != 0) return size;
  const Texture* t = drawTexture();
  if (!t || t->width() == 0 || pixelsPerUnit <= 0) return {1, 1};
  return {t->width() / pixelsPerUnit, t->height() / pixelsPerUnit};
}

bool SpriteRenderer::sliceGrid(float xs[4], float us[4], float ys[4], float vs[4]) const {
  const Texture* t = drawTexture();
  if (sliceBorder <= 0 || !t || t->width() <= 0 || t->height() <= 0) return false;
  const Vec2 sz = drawSize();
  const float w = std::fabs(sz.x), h = std::fabs(sz.y);
  if (w <= 0 || h <= 0) return false;
  // The border may not take more than half the texture either.
  const float bu = std::min(sliceBorder / float(t->width()), 0.5f);
  const float bv = std::min(sliceBorder / float(t->height()), 0.5f);
  float corner = sliceSize > 0 ? sliceSize : (pixelsPerUnit > 0 ? sliceBorder / pixelsPerUnit : 0);
  // Keeps opposite corners from overlapping. A border of 20 on a 100 x 100 texture at 100 pixels
  // per unit gives a corner of 0.2; on a 1 x 0.3 rectangle it drops to 0.15, so ys is 0, 0.15,
  // 0.15, 0.3 and the middle row has no height.
  corner = std::min(corner, std::min(w, h) / 2);
  xs[0] = 0, xs[1] = corner, xs[2] = w - corner, xs[3] = w;
  ys[0] = 0, ys[1] = corner, ys[2] = h - corner, ys[3] = h;
  us[0] = 0, us[1] = bu, us[2] = 1 - bu, us[3] = 1;
  vs[0] = 0, vs[1] = bv, vs[2] = 1 - bv, vs[3] = 1;
  return true;
}

}  // namespace vr
