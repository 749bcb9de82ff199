// Coloured and Chinese labels in a real window: the screen shows each label's glyphs in the
// colours its raster gives them, tags and all. With VR_PICTURE_DIR set, the frame is also
// written there as a PNG to look at.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/image_codec.h"
#include "platform/text/text_label.h"
#include "tests/platform/render/render_fixture.h"

namespace vr::test {
namespace {

class LabelWindowTest : public WindowedRenderTest {
 protected:
  void SetUp() override {
    WindowedRenderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    raceCamera({0, 0, 0});
    menuCamera();
  }
  // A label on the menu camera, its left edge's middle at that screen point (768 x 1024,
  // bottom-left origin, rounded to place the raster's pixels on whole units), one raster pixel
  // to a screen unit.
  TextLabel* addLabel(Vec2 screenLeftMiddle, const std::string& text, Rgba color, int fontSize) {
    SceneNode* n = engine.world().createNode("Label");
    n->setLayer(kUiLayer);
    n->setPosition({(screenLeftMiddle.x - 384) / 100, (screenLeftMiddle.y - 512) / 100, 0});
    n->setLocalScale({0.01f, 0.01f, 1});
    auto* l = n->addComponent<TextLabel>();
    l->setText(text);
    l->setColor(color);
    l->setFontSize(fontSize);
    l->setAlignment(TextStyle::Align::Left);
    // Top edge on a whole screen unit, so each raster pixel covers exactly one unit.
    float h = float(l->raster().height());
    float top = std::round(screenLeftMiddle.y + h / 2);
    n->setPosition({(std::round(screenLeftMiddle.x) - 384) / 100, (top - h / 2 - 512) / 100, 0});
    return l;
  }
  void keepPicture(const Image& img, const std::string& name) {
    const char* dir = std::getenv("VR_PICTURE_DIR");
    if (!dir || !*dir) return;
    std::vector<uint8_t> png = encodePng(img);
    std::filesystem::path p = std::filesystem::path(dir) / name;
    if (FILE* f = std::fopen(p.c_str(), "wb")) {
      std::fwrite(png.data(), 1, png.size(), f);
      std::fclose(f);
    }
  }
};

struct Seen {
  int solid = 0;      // raster pixels of full ink
  int matching = 0;   // ... whose screen unit shows the raster's colour
  int tagColour = 0;  // ... of those, in the tag colour
  int labelColour = 0;
};

// The pixel at screen point (x, y), bottom-left origin.
Rgba32 shownAt(const Image& img, float x, float y) { return img.pixel(int(x), img.height() - 1 - int(y)); }

// Compares every solid raster pixel of `l` with the screen unit it lands on.
Seen compare(const Image& screen, const TextLabel& l, Rgba32 tag) {
  const Image& ras = l.raster();
  Vec3 p = l.node().position();
  float left = 384 + 100 * p.x, top = 512 + 100 * p.y + float(ras.height()) / 2;
  Rgba32 label = Rgba32::from(l.color());
  Seen s;
  if (left < 0 || left + float(ras.width()) > float(screen.width()) || top > float(screen.height()) ||
      top - float(ras.height()) < 0) {
    ADD_FAILURE() << "the label runs off the screen";
    return s;
  }
  for (int y = 0; y < ras.height(); ++y)
    for (int x = 0; x < ras.width(); ++x) {
      Rgba32 r = ras.pixel(x, y);
      if (r.a < 250) continue;
      ++s.solid;
      Rgba32 shown = shownAt(screen, left + float(x) + 0.5f, top - float(y) - 0.5f);
      if (near(shown, r, 12)) ++s.matching;
      if (near(r, tag, 0)) ++s.tagColour;
      if (near(r, label, 0)) ++s.labelColour;
    }
  return s;
}

struct LabelCase {
  const char* name;
  const char* text;
  bool tagged;  // some glyphs show the tag's purple
};

TEST_F(LabelWindowTest, LabelsShowTheirGlyphsInTheTagAndLabelColours) {
  const LabelCase cases[] = {
      {"Chinese", "棒呆了！我刚在#Brassmoor上得了", false},
      {"coloured word", "<color=#993366>NEW</color> BEST", true},
      {"coloured Chinese", "<color=#993366>新的</color>纪录 冲吧！", true},
      {"broken tag", "<color=#99336>oops</color>", false},
  };
  const Rgba32 purple{0x99, 0x33, 0x66};
  std::vector<TextLabel*> labels;
  for (size_t i = 0; i < std::size(cases); ++i)
    labels.push_back(addLabel({40, 900.f - 150.f * float(i)}, cases[i].text, Rgba(1, 1, 0.6f, 1), 40));
  engine.step();
  Image img = rs->renderImage(1);
  keepPicture(img, "labels.png");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const LabelCase& c = cases[i];
    Seen s = compare(img, *labels[i], purple);
    ASSERT_GT(s.solid, 200) << c.name << ": the label has ink";
    EXPECT_GT(s.matching, s.solid * 97 / 100) << c.name << ": the screen shows the raster's colours";
    EXPECT_GT(s.labelColour, 100) << c.name;
    if (c.tagged)
      EXPECT_GT(s.tagColour, 100) << c.name << ": the tagged glyphs are purple";
    else
      EXPECT_EQ(s.tagColour, 0) << c.name;
    EXPECT_EQ(s.tagColour + s.labelColour, s.solid) << c.name << ": no third colour";
  }
}

}  // namespace
}  // namespace vr::test
