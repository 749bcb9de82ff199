// TextLabel: fields from templates (alignment by name), lazy rebuilds and revisions.
#include "platform/text/text_label.h"

#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/templates/node_template.h"
#include "tests/support/temp_dir.h"
#include "text_test_util.h"

namespace vr {
namespace {

// Templates are written to a temporary directory that serves as the shared store's root for one
// test. `write` adds the ".json" ending, while `NodeTemplate` takes the path without it.
class TextLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTextTypes();
    TemplateStore::global().setRoot(dir_.str());
  }
  void TearDown() override { TemplateStore::global().setRoot(""); }
  void write(const std::string& path, const std::string& json) { dir_.write(path + ".json", json); }
  TextLabel* label(Engine& e) { return e.world().createNode("Label")->addComponent<TextLabel>(); }
  EngineConfig cfg() {
    EngineConfig c;
    c.installDefaultSystems = false;
    return c;
  }
  vrtest::TempDir dir_{"vr_labels_"};
};

TEST_F(TextLabelTest, TemplateSetsEveryField) {
  write("UI/Hint", R"({"name": "Hint", "components": [{"type": "TextLabel", "fields": {
      "text": "TOUCHER POUR\nTOURNER\nÀ GAUCHE", "color": [1, 0.5, 0, 0.75], "fontSize": 24,
      "alignment": "Right", "boxWidth": 300, "lineSpacing": 1.5, "sortingOrder": 7}}]})");
  Engine e(cfg());
  SceneNode* n = instantiate(NodeTemplate("UI/Hint"));
  ASSERT_NE(n, nullptr);
  auto* t = n->getComponent<TextLabel>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->text(), "TOUCHER POUR\nTOURNER\nÀ GAUCHE");
  // Fractions such as 0.5, 0.75 and 1.5 are exact in binary, so plain equality is enough here.
  EXPECT_EQ(t->color(), Rgba(1, 0.5f, 0, 0.75f));
  EXPECT_EQ(t->fontSize(), 24);
  EXPECT_EQ(t->alignment(), TextStyle::Align::Right);
  EXPECT_EQ(t->boxWidth(), 300);
  EXPECT_EQ(t->lineSpacing(), 1.5f);
  EXPECT_EQ(t->sortingOrder(), 7);
  // With a box set, the label is as wide as the box, not as its longest line.
  EXPECT_EQ(t->sizeInUnits().x, 300);
  // One band per line: the accent on "À" lies close enough to its letter to be merged with it.
  EXPECT_EQ(texttest::inkBands(t->raster()).size(), 3u);
}

// A bad name fails the whole template, so no node comes back with some default alignment in its
// place.
TEST_F(TextLabelTest, UnknownAlignmentNameFailsTheLoadNamingTheField) {
  write("UI/Bad",
        R"({"name": "Bad", "components": [{"type": "TextLabel", "fields": {"alignment": "Middle"}}]})");
  Engine e(cfg());
  LogCapture log;
  EXPECT_EQ(instantiate(NodeTemplate("UI/Bad")), nullptr);
  EXPECT_TRUE(log.contains("TextLabel.alignment")) << (log.lines().empty() ? "" : log.lines()[0]);
  EXPECT_TRUE(log.contains("unknown name 'Middle'"));
}

TEST_F(TextLabelTest, RasterIsRebuiltOnlyWhenAFieldChanged) {
  Engine e(cfg());
  TextLabel* t = label(e);
  t->setText("GAME OVER");
  uint64_t r0 = t->revision();
  // The address of the pixel data serves as a marker for rebuilds. It is only compared, not read
  // through, so it may go stale once the text changes.
  const uint8_t* pixels = t->raster().pixels().data();
  Vec2 size = t->sizeInUnits();
  EXPECT_EQ(t->revision(), r0) << "reading changes nothing";
  EXPECT_EQ(t->raster().pixels().data(), pixels) << "no rebuild without a change";
  t->setText("GAME OVER");
  EXPECT_EQ(t->revision(), r0) << "the same text again is no change";

  t->setColor({1, 0, 0, 1});
  uint64_t r1 = t->revision();
  EXPECT_NE(r1, r0);
  EXPECT_EQ(t->sizeInUnits(), size) << "a colour change only re-tints";
  // The corner pixel need not have ink: tinting sets rgb on every pixel and leaves coverage to
  // alpha.
  EXPECT_EQ(t->raster().pixel(0, 0).r, 255);
  EXPECT_EQ(t->raster().pixel(0, 0).g, 0);

  t->setText("游戏结束");
  EXPECT_NE(t->revision(), r1);
  EXPECT_NE(t->sizeInUnits(), size);

  uint64_t r2 = t->revision();
  t->setFontSize(64);
  EXPECT_NE(t->revision(), r2);
  // `size` is still that of "GAME OVER" at the default size of 32. Doubling the font size should
  // about double the height, and 1.5 leaves room for the two fonts' different line heights.
  EXPECT_GT(t->sizeInUnits().y, size.y * 1.5f);
}

TEST_F(TextLabelTest, SizeFollowsTheRasterAndEmptyTextIsZero) {
  Engine e(cfg());
  TextLabel* t = label(e);
  EXPECT_EQ(t->sizeInUnits(), Vec2(0, 0));
  t->setText("OK");
  Vec2 s = t->sizeInUnits();
  // One unit is one pixel for this label, so the size can be checked against the image directly.
  EXPECT_EQ(s, Vec2(float(t->raster().width()), float(t->raster().height())));
  EXPECT_GT(s.y, 32) << "one line of a 32 pixel font is taller than its em";
}

}  // namespace
}  // namespace vr
