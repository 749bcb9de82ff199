// A rim round text: as wide as asked (a disc, not a square), under the text and never over
// it, the picture grown by the rim on every side; no rim is the text unchanged.
#include "platform/text/text_outline.h"

#include <gtest/gtest.h>

#include "platform/loop/engine.h"
#include "platform/text/text_label.h"

namespace vr {
namespace {

// One opaque white pixel at (2, 1) in a 5 x 3 picture.
Image dot() {
  Image img(5, 3, {255, 255, 255, 0});
  img.setPixel(2, 1, {255, 255, 255, 255});
  return img;
}

TEST(TextOutline, GrowsByADiscUnderTheText) {
  const Image out = outlineText(dot(), 2, {0, 0, 0, 1});
  ASSERT_EQ(out.width(), 9);
  ASSERT_EQ(out.height(), 7);
  // The dot sits at (4, 3) now.
  struct Case {
    int x, y;
    Rgba32 want;
    const char* what;
  } cases[] = {
      {4, 3, {255, 255, 255, 255}, "the text keeps its colour over the rim"},
      {6, 3, {0, 0, 0, 255}, "two pixels to the side: rim"},
      {4, 1, {0, 0, 0, 255}, "two pixels up: rim"},
      {5, 2, {0, 0, 0, 255}, "one pixel diagonally: rim"},
      {6, 1, {0, 0, 0, 0}, "the square's corner lies outside the disc"},
      {7, 3, {0, 0, 0, 0}, "beyond the rim"},
  };
  for (const Case& c : cases) EXPECT_EQ(out.pixel(c.x, c.y), c.want) << c.what;
}

TEST(TextOutline, HalfCoveredTextBlendsOverTheRim) {
  Image img(1, 1, {255, 255, 255, 128});
  const Image out = outlineText(img, 1, {0, 0, 0, 1});
  const Rgba32 mid = out.pixel(1, 1);
  // Half text over a half-covered rim: 0.5 + 0.5 * 0.5 covered, two thirds of it text.
  EXPECT_NEAR(mid.a, 192, 1);
  EXPECT_NEAR(mid.r, 170, 1);
  EXPECT_EQ(out.pixel(0, 1).a, 128) << "the rim is as covered as the text it grows from";
}

TEST(TextOutline, NoRimOrNoTextIsACopyAndAHugeRimIsClamped) {
  EXPECT_EQ(outlineText(dot(), 0, {0, 0, 0, 1}).pixels(), dot().pixels());
  EXPECT_EQ(outlineText(dot(), -3, {0, 0, 0, 1}).pixels(), dot().pixels());
  EXPECT_TRUE(outlineText(Image(), 3, {0, 0, 0, 1}).empty());
  EXPECT_EQ(outlineText(dot(), 1000, {0, 0, 0, 1}).width(), 5 + 2 * kMaxTextOutline);
}

TEST(TextOutline, ALabelWithARimGrowsByItAndReportsItsPadding) {
  EngineConfig cfg;
  cfg.installDefaultSystems = false;
  Engine e(cfg);
  registerTextTypes();
  auto* plain = e.world().createNode("Plain")->addComponent<TextLabel>();
  auto* rimmed = e.world().createNode("Rimmed")->addComponent<TextLabel>();
  for (TextLabel* l : {plain, rimmed}) l->setText("6th");
  rimmed->setOutlineWidth(3);
  const Vec2 a = plain->sizeInUnits(), b = rimmed->sizeInUnits();
  ASSERT_GT(a.x, 0);
  EXPECT_EQ(b.x, a.x + 6);
  EXPECT_EQ(b.y, a.y + 6);
  EXPECT_EQ(plain->outlinePadding(), 0);
  EXPECT_EQ(rimmed->outlinePadding(), 3);
  const uint64_t before = rimmed->revision();
  rimmed->setOutlineColor({0.2f, 0, 0, 1});
  EXPECT_NE(rimmed->revision(), before) << "a new rim colour is a new picture";
}

}  // namespace
}  // namespace vr
