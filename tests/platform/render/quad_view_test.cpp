// Sprites and tags wholly outside a camera's view send nothing to the rasteriser; anything
// with a corner in view, or straddling an edge, or spanning the view, is still drawn. How much
// a quad shrinks its picture picks the picture a far tag is sampled from.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/quad_geometry.h"

namespace vr {
namespace {

TEST(QuadsOutsideView, OnlyWhatLiesBeyondOneSideIsLeftOut) {
  struct Case {
    const char* what;
    Vec3 bl, tr;  // corners in the 768 x 1024 screen's pixels (z along the view)
    bool perspective;
    bool outside;
  } cases[] = {
      {"on screen", {100, 100, 0}, {200, 150, 0}, false, false},
      {"straddling the left edge", {-50, 100, 0}, {20, 150, 0}, false, false},
      {"wider than the screen", {-100, 100, 0}, {900, 150, 0}, false, false},
      {"wholly left", {-300, 100, 0}, {-10, 150, 0}, false, true},
      {"wholly right", {800, 100, 0}, {900, 150, 0}, false, true},
      {"wholly above", {100, 1100, 0}, {200, 1200, 0}, false, true},
      {"parked far away", {5000, 0, 0}, {5046, 46, 0}, false, true},
      {"in front of a perspective camera", {300, 400, 500}, {400, 500, 500}, true, false},
      {"behind a perspective camera", {300, 400, -2000}, {400, 500, -2000}, true, true},
  };
  const Mat4 screen = Mat4::ortho(0, 768, 0, 1024, -1, 1);
  // Looking along +z from 900 pixels before the screen's centre.
  const Mat4 perspective = Mat4::perspective(60, 768.f / 1024.f, 0.3f, 5000) * Mat4::translation({-384, -512, 900});
  for (const Case& c : cases) {
    std::vector<QuadVertex> q;
    appendQuad(q, c.bl, {c.tr.x, c.bl.y, c.bl.z}, c.tr, {c.bl.x, c.tr.y, c.tr.z}, Rgba::white());
    EXPECT_EQ(verticesOutsideView(q.data(), q.size(), c.perspective ? perspective : screen), c.outside) << c.what;
  }
}

TEST(QuadShrink, TexelsPerScreenPixelAlongTheSideThatShrinksMore) {
  struct Case {
    const char* what;
    float w, h;      // the quad's size in screen pixels
    float u1, v1;    // the picture's part it shows (from 0, 0)
    bool behind;     // the quad behind a perspective camera
    float shrink;
  } cases[] = {
      {"at its size", 64, 32, 1, 1, false, 1},
      {"half its size", 32, 16, 1, 1, false, 2},
      {"a quarter across, half up: the worse side", 16, 16, 1, 1, false, 4},
      {"magnified", 256, 128, 1, 1, false, 1},
      {"half the picture on a quad half its size", 16, 8, 0.5f, 0.5f, false, 2},
      {"behind the eye", 32, 16, 1, 1, true, 1},
  };
  const Mat4 screen = Mat4::ortho(0, 768, 0, 1024, -1, 1);
  const Mat4 behindEye = Mat4::perspective(60, 768.f / 1024.f, 0.3f, 5000) * Mat4::translation({-384, -512, -100});
  for (const Case& c : cases) {
    std::vector<QuadVertex> q;
    appendQuad(q, {100, 100, 0}, {100 + c.w, 100, 0}, {100 + c.w, 100 + c.h, 0}, {100, 100 + c.h, 0}, Rgba::white(), 0,
               0, c.u1, c.v1);
    EXPECT_NEAR(quadShrink(q.data(), 64, 32, c.behind ? behindEye : screen, 768, 1024), c.shrink, 1e-3f) << c.what;
  }
}

}  // namespace
}  // namespace vr
