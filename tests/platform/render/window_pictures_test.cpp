// What the OpenGL renderer puts on screen for textured sprites, text labels and particles,
// read back pixel by pixel from a real window.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/random.h"
#include "platform/image/image_codec.h"
#include "platform/particles/particle_system.h"
#include "platform/render/texture.h"
#include "platform/text/text_label.h"
#include "platform/text/text_raster.h"
#include "tests/platform/render/render_fixture.h"
#include "tests/support/temp_dir.h"

namespace vr::test {
namespace {

namespace fs = std::filesystem;

const Rgba32 kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

class PictureTest : public WindowedRenderTest {
 protected:
  void SetUp() override {
    WindowedRenderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    raceCamera({0, 0, 0});
    menuCamera();
  }
  // The screen point (bottom-left origin) of a world point seen by the menu camera.
  static Vec2 screenOf(Vec3 world) { return {384 + 100 * world.x, 512 + 100 * world.y}; }
};

// ---- textured sprites ----

// 2 x 2 texels, one colour each: red top-left, green top-right, blue bottom-left, white
// bottom-right (rows run top-down in the picture).
Image quadrants() {
  Image img(2, 2);
  img.setPixel(0, 0, kRed);
  img.setPixel(1, 0, kGreen);
  img.setPixel(0, 1, kBlue);
  img.setPixel(1, 1, kWhite);
  return img;
}

// The texture as a PNG file on disk and back, the way content textures arrive.
std::shared_ptr<Texture> textureFromPngFile() {
  const vrtest::TempDir dir("vr_pictures_");
  std::vector<uint8_t> png = encodePng(quadrants());
  ImageResult r = decodeImageFile(dir.write("quadrants.png", {reinterpret_cast<const char*>(png.data()), png.size()}));
  if (!r.ok()) return nullptr;
  auto t = std::make_shared<Texture>(std::move(r.image));
  t->filter = Texture::Filter::Point;
  return t;
}

struct FlipCase {
  const char* name;
  bool flipX, flipY;
  Rgba32 topLeft, topRight, bottomLeft, bottomRight;  // what the screen shows there
};

TEST_F(PictureTest, TexturedSpriteShowsItsTexelsTheRightWayUpAndFlips) {
  const FlipCase cases[] = {
      {"as it is", false, false, kRed, kGreen, kBlue, kWhite},
      {"flipX", true, false, kGreen, kRed, kWhite, kBlue},
      {"flipY", false, true, kBlue, kWhite, kRed, kGreen},
      {"both", true, true, kWhite, kBlue, kGreen, kRed},
  };
  std::shared_ptr<Texture> tex = textureFromPngFile();
  ASSERT_TRUE(tex);
  std::vector<SpriteRenderer*> sprites;
  for (int i = 0; i < 4; ++i) {
    SpriteRenderer* s = sprite({-2.4f + 1.6f * float(i), 3, 0}, {1.2f, 1.2f}, Rgba::white());
    s->texture = tex;
    s->flipX = cases[i].flipX;
    s->flipY = cases[i].flipY;
    sprites.push_back(s);
  }
  // The same texture tinted half-transparent red over the black clear colour.
  SpriteRenderer* tinted = sprite({0, -3, 0}, {1.2f, 1.2f}, {1, 0, 0, 0.5f});
  tinted->texture = tex;
  engine.step();
  Image img = rs->renderImage(1);
  for (int i = 0; i < 4; ++i) {
    const FlipCase& c = cases[i];
    Vec2 mid = screenOf(sprites[i]->node().position());
    const struct {
      const char* where;
      float dx, dy;
      Rgba32 expected;
    } probes[] = {{"top-left", -30, 30, c.topLeft}, {"top-right", 30, 30, c.topRight},
                  {"bottom-left", -30, -30, c.bottomLeft}, {"bottom-right", 30, -30, c.bottomRight},
                  {"outside", 0, 70, kBlack}};
    for (const auto& p : probes) {
      Rgba32 got = at(img, mid.x + p.dx, mid.y + p.dy);
      EXPECT_TRUE(near(got, p.expected)) << c.name << ", " << p.where << ": " << str(got);
    }
  }
  Vec2 mid = screenOf(tinted->node().position());
  // Texel times tint, then blended at half alpha: white -> (128, 0, 0), green -> black.
  EXPECT_TRUE(near(at(img, mid.x + 30, mid.y - 30), {128, 0, 0})) << str(at(img, mid.x + 30, mid.y - 30));
  EXPECT_TRUE(near(at(img, mid.x + 30, mid.y + 30), kBlack)) << str(at(img, mid.x + 30, mid.y + 30));
}

TEST_F(PictureTest, FloatPixelsAndAResizeReachTheScreenAfterApply) {
  auto tex = std::make_shared<Texture>(2, 2, Rgba32{0, 0, 0, 255});
  tex->filter = Texture::Filter::Point;
  ASSERT_TRUE(tex->setPixelsFloat({Rgba(1, 0, 0, 1), Rgba(0, 1, 0, 1), Rgba(0, 0, 1, 1), Rgba(1, 1, 1, 1)}));
  tex->apply();
  SpriteRenderer* s = sprite({0, 0, 0}, {2, 2}, Rgba::white());
  s->texture = tex;
  engine.step();
  Image img = rs->renderImage(1);
  EXPECT_TRUE(near(at(img, 334, 562), kRed)) << str(at(img, 334, 562));
  EXPECT_TRUE(near(at(img, 434, 462), kWhite)) << str(at(img, 434, 462));
  std::vector<Rgba> back = tex->getPixelsFloat();
  ASSERT_EQ(back.size(), 4u);
  EXPECT_FLOAT_EQ(back[1].g, 1.f);

  // A new size sends a picture of the new size: four columns, one row.
  tex->resize(4, 1);
  ASSERT_TRUE(tex->setPixelsFloat({Rgba(1, 1, 0, 1), Rgba(0, 1, 1, 1), Rgba(1, 0, 1, 1), Rgba(0.5f, 0.5f, 0.5f, 1)}));
  tex->apply();
  engine.step();
  img = rs->renderImage(1);
  const struct {
    float x;
    Rgba32 expected;
  } columns[] = {{309, {255, 255, 0}}, {359, {0, 255, 255}}, {409, {255, 0, 255}}, {459, {128, 128, 128}}};
  for (const auto& c : columns)
    for (float y : {430.f, 512.f, 590.f})
      EXPECT_TRUE(near(at(img, c.x, y), c.expected)) << c.x << ", " << y << ": " << str(at(img, c.x, y));
}

TEST_F(PictureTest, SixteenBitTextureKeepsOnlyItsLevelsOnScreenAndInMemory) {
  // 0.5 rounds to 5-bit level 16 (132 of 255) and 6-bit level 32 (130 of 255).
  auto tex = std::make_shared<Texture>(1, 1, Rgba32{0, 0, 0, 255});
  tex->filter = Texture::Filter::Point;
  ASSERT_TRUE(tex->setPixelsFloat({Rgba(0.5f, 0.5f, 0.5f, 0.25f)}));
  tex->setFormat(Texture::Format::Rgb565);
  const Rgba32 stored = tex->image().pixel(0, 0);
  EXPECT_EQ(stored.r, 132);
  EXPECT_EQ(stored.g, 130);
  EXPECT_EQ(stored.b, 132);
  EXPECT_EQ(stored.a, 255) << "5-6-5 has no alpha";
  SpriteRenderer* s = sprite({0, 0, 0}, {2, 2}, Rgba::white());
  s->texture = tex;
  engine.step();
  Image img = rs->renderImage(1);
  EXPECT_TRUE(near(at(img, 384, 512), stored)) << str(at(img, 384, 512));
}

// ---- text ----

struct Rect {
  int x0, y0, w, h;  // screen units, bottom-left origin
};

// Pearson correlation of two equally long series (0 when either is flat).
double correlation(const std::vector<double>& a, const std::vector<double>& b) {
  double n = double(a.size()), ma = 0, mb = 0;
  for (size_t i = 0; i < a.size(); ++i) ma += a[i], mb += b[i];
  ma /= n, mb /= n;
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) * (a[i] - ma);
    sbb += (b[i] - mb) * (b[i] - mb);
  }
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

struct TextCase {
  const char* name;
  const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class LabelPictureTest : public PictureTest, public ::testing::WithParamInterface<TextCase> {
 protected:
  // A white label on the menu camera, its left edge's middle at that screen point, scaled so
  // that one raster pixel covers one screen unit.
  TextLabel* addLabel(Vec2 screenLeftMiddle, const std::string& text) {
    SceneNode* n = engine.world().createNode("Label");
    n->setLayer(kUiLayer);
    n->setPosition({(screenLeftMiddle.x - 384) / 100, (screenLeftMiddle.y - 512) / 100, 0});
    n->setLocalScale({0.01f, 0.01f, 1});
    auto* l = n->addComponent<TextLabel>();
    l->setText(text);
    l->setFontSize(40);
    l->setAlignment(TextStyle::Align::Left);
    return l;
  }
  // Where a label lands on screen.
  static Rect rectOf(const TextLabel& l) {
    Vec2 s = l.sizeInUnits();
    Vec2 p = screenOf(l.node().position());
    return {int(std::lround(p.x)), int(std::lround(p.y - s.y / 2)), int(std::lround(s.x)), int(std::lround(s.y))};
  }
  // Brightness 0..1 of every screen unit in `r`, rows from the top.
  static std::vector<double> shown(const Image& img, Rect r) {
    std::vector<double> v;
    for (int y = r.h - 1; y >= 0; --y)
      for (int x = 0; x < r.w; ++x) v.push_back(at(img, float(r.x0 + x) + 0.5f, float(r.y0 + y) + 0.5f).g / 255.0);
    return v;
  }
  // The label's own raster coverage sampled at the same places.
  static std::vector<double> coverage(const TextLabel& l, Rect r) {
    const Image& ras = l.raster();
    std::vector<double> v;
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x) {
        int rx = std::min(ras.width() - 1, x * ras.width() / r.w), ry = std::min(ras.height() - 1, y * ras.height() / r.h);
        v.push_back(ras.pixel(rx, ry).a / 255.0);
      }
    return v;
  }
};

TEST_P(LabelPictureTest, GlyphsShowWhereTheRasterHasInkAndNoneIsAMissingGlyphBox) {
  const TextCase& c = GetParam();
  TextLabel* whole = addLabel({60, 900}, c.text);
  // Every character once more on its own, and the box drawn for a code point no font has.
  std::vector<TextLabel*> glyphs;
  for (char32_t cp : decodeUtf8(c.text)) {
    if (cp == U' ') continue;
    int i = int(glyphs.size());
    glyphs.push_back(addLabel({60.f + 64.f * float(i % 10), 760.f - 80.f * float(i / 10)}, encodeUtf8(std::u32string(1, cp))));
  }
  TextLabel* tofu = addLabel({60, 400}, "\xF4\x8F\xBF\xBD");
  engine.step();
  Image img = rs->renderImage(1);

  Rect r = rectOf(*whole);
  ASSERT_GT(r.w, 40);
  ASSERT_GT(r.h, 20);
  std::vector<double> seen = shown(img, r);
  int ink = 0;
  for (double b : seen) ink += b > 0.5;
  EXPECT_GT(ink, r.w * r.h / 20) << c.name << ": the label's ink is on screen";
  EXPECT_GT(correlation(seen, coverage(*whole, r)), 0.85) << c.name << ": the screen shows the label's glyphs";
  // Nothing spills far outside the label.
  Rect below{r.x0, r.y0 - 40, r.w, 30};
  for (double b : shown(img, below)) ASSERT_LT(b, 0.1) << c.name;

  Rect box = rectOf(*tofu);
  std::vector<double> boxSeen = shown(img, box);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    Rect g = rectOf(*glyphs[i]);
    std::vector<double> gs = shown(img, g);
    int glyphInk = 0;
    for (double b : gs) glyphInk += b > 0.5;
    EXPECT_GT(glyphInk, 10) << c.name << ", glyph " << i << " has ink";
    // A glyph of another size than the box is not the box; one of the same size must look
    // different from it.
    if (g.w == box.w && g.h == box.h) {
      EXPECT_LT(correlation(gs, boxSeen), 0.6) << c.name << ", glyph " << i << " is drawn as a missing-glyph box";
    }
  }
}

TEST_F(LabelPictureTest, AnOutlinedLabelKeepsItsTextWhereThePlainOneIs) {
  // White text with a black rim on the black screen: only the text shows, and it must start
  // where the same text without a rim starts, for every alignment.
  for (TextStyle::Align align : {TextStyle::Align::Left, TextStyle::Align::Center, TextStyle::Align::Right}) {
    TextLabel* plain = addLabel({300, 700}, "H");
    TextLabel* rimmed = addLabel({300, 500}, "H");
    for (TextLabel* l : {plain, rimmed}) l->setAlignment(align);
    rimmed->setOutlineWidth(6);
    rimmed->setOutlineColor({0, 0, 0, 1});
    engine.step();
    Image img = rs->renderImage(1);
    auto firstInk = [&](float y) {
      for (int x = 0; x < 768; ++x)
        if (at(img, float(x) + 0.5f, y).g > 128) return x;
      return -1;
    };
    const int a = firstInk(700), b = firstInk(500);
    ASSERT_GE(a, 0);
    EXPECT_NEAR(b, a, 1) << "alignment " << int(align);
    engine.world().destroyImmediate(&plain->node());
    engine.world().destroyImmediate(&rimmed->node());
  }
}

TEST_F(PictureTest, OverlappingTagsInTheRaceViewShowOnlyTheNearest) {
  // A red tag 10 ahead and a green one 20 ahead on the same line of sight: the green one is
  // hidden behind the red while they overlap, shows once moved clear, and a tag that does not
  // declutter always shows.
  auto tag = [&](Vec3 at, Rgba color) {
    SceneNode* n = engine.world().createNode("Tag");
    n->setPosition(at);
    n->setLocalScale({0.01f, 0.01f, 0.01f});
    auto* l = n->addComponent<TextLabel>();
    l->setText("TAG");
    l->setFontSize(40);
    l->setColor(color);
    l->setDeclutter(true);
    return l;
  };
  TextLabel* nearTag = tag({0, 0, 10}, {1, 0, 0, 1});
  TextLabel* farTag = tag({0, 0, 20}, {0, 1, 0, 1});
  auto greenShows = [&] {
    engine.step();
    Image img = rs->renderImage(1);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const Rgba32 p = img.pixel(x, y);
        if (p.g > 128 && p.r < 64) return true;
      }
    return false;
  };
  auto redShows = [&] {
    Image img = rs->renderImage(1);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y).r > 128 && img.pixel(x, y).g < 64) return true;
    return false;
  };
  EXPECT_FALSE(greenShows()) << "the far tag overlaps the near one";
  EXPECT_TRUE(redShows());
  farTag->node().setPosition({4, 0, 20});
  EXPECT_TRUE(greenShows()) << "moved clear";
  farTag->node().setPosition({0, 0, 20});
  farTag->setDeclutter(false);
  EXPECT_TRUE(greenShows()) << "a plain label is never hidden";
  (void)nearTag;
}

INSTANTIATE_TEST_SUITE_P(Scripts, LabelPictureTest,
                         ::testing::Values(TextCase{"Latin", "Velocrun: Ação, Ñ!"}, TextCase{"Chinese", "点击开始冲吧"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- particles ----

TEST_F(PictureTest, ParticleBurstInksAroundTheEmitterOnly) {
  Random::seed(7);
  SceneNode* n = engine.world().createNode("Burst");
  n->setLayer(kUiLayer);
  n->setPosition({1, -2, 0});
  auto* ps = n->addComponent<ParticleSystem>();
  ps->looping = false;
  ps->emissionRate = 0;
  ps->bursts = {{0, 40}};
  ps->shape = EmitterShape::Sphere;
  ps->shapeRadius = 1;
  ps->startSpeed = 0;  // they stay where they were born, whatever the frame times
  ps->startSize = 0.3f;
  ps->startLifetime = 10;
  ps->startColor = {1, 1, 0, 1};
  ps->stop();  // it started on creation; start again with these settings
  ps->play();

  Image before = rs->renderImage(1);
  for (int i = 0; i < 3; ++i) engine.step();
  ASSERT_EQ(ps->particles().size(), 40u);
  Image img = rs->renderImage(1);
  auto yellow = [](Rgba32 p) { return p.r > 120 && p.g > 120 && p.b < 60; };

  Vec2 centre = screenOf(n->position());
  int quadrant[4] = {0, 0, 0, 0}, far = 0, inkBefore = 0;
  for (int y = 0; y < 1024; ++y)
    for (int x = 0; x < 768; ++x) {
      float dx = float(x) + 0.5f - centre.x, dy = float(y) + 0.5f - centre.y;
      if (yellow(at(before, float(x), float(y)))) ++inkBefore;
      if (!yellow(at(img, float(x), float(y)))) continue;
      if (std::sqrt(dx * dx + dy * dy) > 100 + 15 + 3) ++far;
      ++quadrant[(dx < 0) + 2 * (dy < 0)];
    }
  EXPECT_EQ(inkBefore, 0) << "nothing before the first frame";
  EXPECT_EQ(far, 0) << "no ink outside the emitter's ball plus half a particle";
  for (int q = 0; q < 4; ++q) EXPECT_GT(quadrant[q], 100) << "the burst spreads around the emitter, quadrant " << q;
  // Each particle is drawn where it is.
  for (const Particle& p : ps->particles()) {
    Vec2 s = screenOf(n->transformPoint(p.position));
    EXPECT_TRUE(yellow(at(img, s.x, s.y))) << s.x << ", " << s.y << ": " << str(at(img, s.x, s.y));
  }
}

}  // namespace
}  // namespace vr::test
