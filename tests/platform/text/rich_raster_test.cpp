// Colour tags in drawn text: the tags take no room, the tagged glyphs take the tag's colour,
// the rest the label's, and a label that fades fades its coloured part with it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/templates/node_template.h"
#include "platform/text/font_set.h"
#include "platform/text/text_label.h"
#include "platform/text/text_raster.h"
#include "tests/support/temp_dir.h"
#include "text_test_util.h"

namespace vr {
namespace {

using texttest::kInk;

// A box width of 0 leaves lines unwrapped; only the Chinese case passes a width, so that tags and
// line breaking meet in one test.
TextStyle richStyle(float boxWidth = 0) {
  TextStyle s;
  s.fontSize = 40;
  s.boxWidth = boxWidth;
  s.richText = true;
  return s;
}

// The colours (rgb) of every pixel with clear ink.
std::set<std::tuple<int, int, int>> inkColours(const Image& img) {
  // A set collapses equal colours, so a text in one colour gives one entry however many pixels it
  // has. Tinting writes straight alpha: a soft glyph edge keeps the full rgb and differs only in
  // alpha, so it adds no extra shade.
  std::set<std::tuple<int, int, int>> out;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Rgba32 p = img.pixel(x, y); p.a > kInk) out.insert({p.r, p.g, p.b});
  return out;
}

// `plain` is `tagged` with its valid tags taken out by hand. In the broken-tag case the two are
// equal, because that tag has to be drawn as text.
struct ShapeCase {
  const char* name;
  const char* tagged;
  const char* plain;
  float boxWidth;
  std::set<std::tuple<int, int, int>> colours;  // what the ink shows, drawn on a white label
};

// The colour sets follow from the nesting: in "a<green>b<purple>c</>d</>e" the a and e stay white,
// b and d are green and c is purple.
TEST(RichRasterTest, TaggedTextHasThePlainShapeAndOnlyTheLabelAndTagColours) {
  const std::tuple<int, int, int> white{255, 255, 255}, purple{0x99, 0x33, 0x66}, green{0, 255, 0};
  const ShapeCase cases[] = {
      {"one word", "<color=#993366>NEW</color> BEST", "NEW BEST", 0, {purple, white}},
      {"whole text", "<color=#993366>GAME OVER</color>", "GAME OVER", 0, {purple}},
      {"lines", "<color=#00ff00>TOUCHER POUR\nTOURNER</color>\nÀ GAUCHE", "TOUCHER POUR\nTOURNER\nÀ GAUCHE", 0,
       {green, white}},
      {"nested", "a<color=#00ff00>b<color=#993366>c</color>d</color>e", "abcde", 0, {white, green, purple}},
      {"wrapped Chinese", "<color=#993366>棒呆了！</color>我刚在#Brassmoor上得了", "棒呆了！我刚在#Brassmoor上得了",
       200, {purple, white}},
      {"broken tag", "<color=#9933>NEW</color>", "<color=#9933>NEW</color>", 0, {white}},
  };
  FontSet& fonts = FontSet::global();
  // Without this check a machine with no fonts could compare two blank images and find them equal.
  ASSERT_FALSE(fonts.empty());
  for (const ShapeCase& c : cases) {
    TextCoverage tagged = rasterizeTextCoverage(c.tagged, richStyle(c.boxWidth), 1, fonts);
    TextCoverage plain = rasterizeTextCoverage(c.plain, richStyle(c.boxWidth), 1, fonts);
    // These two are assertions that end the test, because the loop below reads `tagged` at
    // coordinates taken from `plain`.
    ASSERT_EQ(tagged.coverage.width(), plain.coverage.width()) << c.name << ": tags take no room";
    ASSERT_EQ(tagged.coverage.height(), plain.coverage.height()) << c.name;
    // Counts pixels whose coverage differs by more than 8 of 255. That allows for rounding, while
    // a glyph moved or missing would change its pixels by far more.
    int differ = 0;
    for (int y = 0; y < plain.coverage.height(); ++y)
      for (int x = 0; x < plain.coverage.width(); ++x)
        differ += std::abs(tagged.coverage.pixel(x, y).a - plain.coverage.pixel(x, y).a) > 8;
    EXPECT_EQ(differ, 0) << c.name << ": the same glyphs in the same places";
    // The label is white here, so untagged ink shows up as white and a tag colour can't be
    // confused with it.
    EXPECT_EQ(inkColours(tintCoverage(tagged, Rgba::white())), c.colours) << c.name;
  }
}

// The colour sets above can't tell which glyphs took which colour; this test checks it by
// position.
TEST(RichRasterTest, TheTaggedWordIsTheColouredOne) {
  FontSet& fonts = FontSet::global();
  Image img = tintCoverage(rasterizeTextCoverage("BEST <color=#ff0000>NEW</color>", richStyle(), 1, fonts),
                           Rgba(0, 0, 1, 1));
  // "BEST" drawn alone gives the column where the label's part ends. The space that follows keeps
  // ink away from this border, so a pixel or so of rounding can't put a letter on the wrong side.
  int wordEnd = rasterizeCoverage("BEST", richStyle(), 1, fonts).width();
  ASSERT_GT(wordEnd, 0);
  int wrong = 0, red = 0, blue = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      Rgba32 p = img.pixel(x, y);
      if (p.a <= kInk) continue;
      // Each expected colour borrows the pixel's own alpha, so only rgb decides the match.
      bool isRed = p == Rgba32(255, 0, 0, p.a), isBlue = p == Rgba32(0, 0, 255, p.a);
      red += isRed;
      blue += isBlue;
      // A blend of red and blue matches neither colour and so counts as wrong on both sides.
      wrong += x < wordEnd ? !isBlue : !isRed;
    }
  // These minimums keep the test from passing on an image without ink, where `wrong` would be 0 as
  // well.
  EXPECT_GT(red, 50);
  EXPECT_GT(blue, 50);
  EXPECT_EQ(wrong, 0) << "left of the space the label's blue, right of it the tag's red";
}

TEST(RichRasterTest, TagColoursFadeWithTheLabelAndCarryTheirOwnAlpha) {
  FontSet& fonts = FontSet::global();
  // The highest alpha in the image is that of a fully covered pixel, which equals the alpha of the
  // tint. The stem of an "I" at size 40 is thick enough to hold such pixels.
  auto maxAlpha = [&](const char* text, Rgba label) {
    Image img = tintCoverage(rasterizeTextCoverage(text, richStyle(), 1, fonts), label);
    int m = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) m = std::max<int>(m, img.pixel(x, y).a);
    return m;
  };
  EXPECT_EQ(maxAlpha("<color=#ff0000>I</color>", Rgba(1, 1, 1, 1)), 255);
  // 0.5 of 255 is 127.5, so the tolerance of 1 accepts rounding either way. Below, the tag's last
  // two digits 80 are hexadecimal for 128.
  EXPECT_NEAR(maxAlpha("<color=#ff0000>I</color>", Rgba(1, 1, 1, 0.5f)), 128, 1) << "the label's fade";
  EXPECT_NEAR(maxAlpha("<color=#ff000080>I</color>", Rgba(1, 1, 1, 1)), 128, 1) << "the tag's own alpha";
  EXPECT_EQ(maxAlpha("<color=#ff0000>I</color>", Rgba(1, 1, 1, 0)), 0) << "faded out is invisible";
}

TEST(RichRasterTest, PlainStyleDrawsTheTagsAsText) {
  FontSet& fonts = FontSet::global();
  TextStyle plain = richStyle();
  plain.richText = false;
  TextCoverage drawn = rasterizeTextCoverage("<color=#ff0000>NEW</color>", plain, 1, fonts);
  // Drawn as text the string has 26 characters against 3, so a factor of 3 holds even where the
  // tag's letters are narrow.
  EXPECT_GT(drawn.coverage.width(), 3 * rasterizeCoverage("NEW", plain, 1, fonts).width());
  // Empty paint means no glyph has a tag colour, and the tint then uses the label's colour
  // throughout.
  EXPECT_TRUE(drawn.paint.empty());
  EXPECT_EQ(inkColours(tintCoverage(drawn, Rgba::white())).size(), 1u);
}

// The template store is shared by the whole process. TearDown moves its root away before `dir_` is
// destroyed, since the fixture's members outlive TearDown.
class RichLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTextTypes();
    TemplateStore::global().setRoot(dir_.str());
  }
  void TearDown() override { TemplateStore::global().setRoot(""); }
  EngineConfig cfg() {
    EngineConfig c;
    c.installDefaultSystems = false;
    return c;
  }
  vrtest::TempDir dir_{"vr_rich_labels_"};
};

TEST_F(RichLabelTest, LabelColoursTagsByDefaultAndARecolourKeepsThem) {
  Engine e(cfg());
  TextLabel* t = e.world().createNode("Label")->addComponent<TextLabel>();
  EXPECT_TRUE(t->richText());
  t->setText("<color=#993366>NEW</color> BEST");
  const std::tuple<int, int, int> purple{0x99, 0x33, 0x66};
  EXPECT_EQ(inkColours(t->raster()), (std::set<std::tuple<int, int, int>>{purple, {255, 255, 255}}));
  // Kept as the size without tags, to compare with the size once the tags are drawn.
  Vec2 size = t->sizeInUnits();

  t->setColor({0, 0, 0, 1});
  EXPECT_EQ(inkColours(t->raster()), (std::set<std::tuple<int, int, int>>{purple, {0, 0, 0}}))
      << "a re-tint keeps the tag's colour";

  // Read after the re-tint, so the difference below can come only from switching the tags off.
  uint64_t rev = t->revision();
  t->setRichText(false);
  EXPECT_NE(t->revision(), rev) << "switching tags off redraws";
  EXPECT_GT(t->sizeInUnits().x, size.x * 2) << "the tags are now text";
  // With tags off the whole string, tags included, takes the label's black.
  EXPECT_EQ(inkColours(t->raster()).size(), 1u);
}

TEST_F(RichLabelTest, TemplateCanSwitchTagsOff) {
  dir_.write("UI/Raw.json", R"({"name": "Raw", "components": [{"type": "TextLabel", "fields": {
      "text": "<color=#993366>x</color>", "richText": false}}]})");
  Engine e(cfg());
  SceneNode* n = instantiate(NodeTemplate("UI/Raw"));
  ASSERT_NE(n, nullptr);
  auto* t = n->getComponent<TextLabel>();
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(t->richText());
  EXPECT_EQ(inkColours(t->raster()).size(), 1u);
}

}  // namespace
}  // namespace vr
