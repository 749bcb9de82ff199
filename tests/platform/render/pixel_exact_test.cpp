// Quads that show their picture one texel per pixel, upright and on the pixel grid, are drawn
// with the nearest texel: the same picture as smooth sampling, found cheaper. Anything else
// (half-pixel places, scaling, turning, perspective) keeps smooth sampling.
#include <cmath>

#include "platform/render/quad_geometry.h"
#include "platform/render/texture.h"
#include "tests/platform/render/render_fixture.h"

namespace vr::test {
namespace {

struct ExactCase {
  const char* what;
  Vec3 bl;          // bottom-left corner, in the 768 x 1024 screen's pixels
  float w, h;       // quad size in pixels
  float turn;       // degrees about the view axis
  bool perspective;
  bool exact;
};

TEST(PixelExactQuads, OnlyUprightOneToOneQuadsOnThePixelGrid) {
  const ExactCase cases[] = {
      {"on the grid, one texel per pixel", {100, 200, 0}, 16, 8, 0, false, true},
      {"half a pixel off", {100.5f, 200, 0}, 16, 8, 0, false, false},
      {"twice the texture's size", {100, 200, 0}, 32, 16, 0, false, false},
      {"a quarter turn", {100, 200, 0}, 16, 8, 90, false, false},
      {"through a perspective camera", {100, 200, 0}, 16, 8, 0, true, false},
  };
  const Mat4 screen = Mat4::ortho(0, 768, 0, 1024, -1, 1);
  const Mat4 perspective = Mat4::perspective(60, 768.f / 1024.f, 0.3f, 1000) * Mat4::translation({-384, -512, 900});
  for (const ExactCase& c : cases) {
    const float r = c.turn * 3.14159265f / 180, cs = std::cos(r), sn = std::sin(r);
    auto corner = [&](float x, float y) { return Vec3{c.bl.x + x * cs - y * sn, c.bl.y + x * sn + y * cs, 0}; };
    std::vector<QuadVertex> q;
    appendQuad(q, corner(0, 0), corner(c.w, 0), corner(c.w, c.h), corner(0, c.h), Rgba::white());
    EXPECT_EQ(quadsPixelExact(q.data(), q.size(), 16, 8, c.perspective ? perspective : screen, 0, 0, 768, 1024),
              c.exact)
        << c.what;
  }
}

class PixelExactSpriteTest : public WindowedRenderTest {};

TEST_F(PixelExactSpriteTest, EveryPixelShowsItsOwnTexel) {
  // 16 different colours on a 4 x 4 picture, drawn 4 x 4 pixels at the screen's centre: a
  // sampler half a texel off would show a neighbour's colour somewhere.
  Image pic(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pic.setPixel(x, y, Rgba32{uint8_t(40 + 60 * x), uint8_t(40 + 60 * y), 90, 255});
  auto tex = std::make_shared<Texture>();
  tex->setImage(pic);
  raceCamera({0, 0, 0});
  menuCamera();
  SpriteRenderer* s = sprite({0, 0, 0}, {0.04f, 0.04f}, Rgba::white());
  s->texture = tex;
  engine.step();
  Image img = rs->renderImage(1);
  ASSERT_FALSE(img.empty());
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // Picture rows run top down; the screen's rows in `at` run bottom up.
      const Rgba32 want = pic.pixel(x, y), got = at(img, 382.5f + float(x), 513.5f - float(y));
      EXPECT_TRUE(near(got, want, 1)) << "texel " << x << "," << y << ": " << str(got) << " for " << str(want);
    }
}

}  // namespace
}  // namespace vr::test
