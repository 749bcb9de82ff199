// The render layer without a window: letterbox mapping, overlay order and lifetime, trails,
// materials from templates, screenshot options and the debug interface's callbacks.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/render/debug_ui.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/overlay.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/window/letterbox.h"
#include "tests/support/temp_dir.h"

namespace vr {
namespace {

namespace fs = std::filesystem;

// Each row is run both ways: toScreen must land on (sx, sy) and toWindow must return to the
// starting pixel. Window y grows downwards and screen y upwards, so y is flipped. Landscape row:
// 1080 * 768 / 1024 = 810 wide, (1920 - 810) / 2 = 555 from the left; pixel (960, 540) gives (960
// - 555) * 768 / 810 = 384 and 1024 - 540 * 1024 / 1080 = 512.
TEST(Letterbox, FitsTheScreenAndMapsWindowPixelsToScreenUnits) {
  struct Case {
    const char* what;
    int winW, winH;
    int x, y, w, h;           // expected box, y from the top
    float px, py;             // a window pixel
    float sx, sy;             // where it lands on the screen
  };
  // Points on a bar are not clamped: window x 0 with a box starting at 416 maps to -416, off the
  // screen. A 0 by 0 window still gets a 1 by 1 box, so the mapping has a size to divide by.
  const Case cases[] = {
      {"exact size", 768, 1024, 0, 0, 768, 1024, 0, 0, 0, 1024},
      {"half size", 384, 512, 0, 0, 384, 512, 192, 256, 384, 512},
      {"wide window: bars left and right", 1600, 1024, 416, 0, 768, 1024, 416, 1024, 0, 0},
      {"tall window: bars top and bottom", 768, 1200, 0, 88, 768, 1024, 768, 88, 768, 1024},
      {"landscape desktop", 1920, 1080, 555, 0, 810, 1080, 960, 540, 384, 512},
      {"point on the left bar", 1600, 1024, 416, 0, 768, 1024, 0, 512, -416, 512},
      {"degenerate window", 0, 0, 0, 0, 1, 1, 0, 0, 0, 1024},
  };
  for (const Case& c : cases) {
    Letterbox b = Letterbox::fit(c.winW, c.winH);
    EXPECT_EQ(b.x, c.x) << c.what;
    EXPECT_EQ(b.y, c.y) << c.what;
    EXPECT_EQ(b.w, c.w) << c.what;
    EXPECT_EQ(b.h, c.h) << c.what;
    Vec2 s = b.toScreen(c.px, c.py);
    EXPECT_NEAR(s.x, c.sx, 0.01f) << c.what;
    EXPECT_NEAR(s.y, c.sy, 0.01f) << c.what;
    Vec2 back = b.toWindow(s);
    EXPECT_NEAR(back.x, c.px, 0.01f) << c.what;
    EXPECT_NEAR(back.y, c.py, 0.01f) << c.what;
  }
  // glY is measured from the window's bottom edge: 1200 - 88 - 1024 = 88, the same as the top bar
  // because the picture is centred.
  EXPECT_EQ(Letterbox::fit(768, 1200).glY(), 88) << "GL counts the bottom bar";
}

// Records the overlay in every onUpdate.
class OverlayUser : public Behaviour {
  VR_TYPE(OverlayUser, Behaviour)
 protected:
  void onUpdate() override {
    // Call order matters here: this becomes item 0, the label item 1 and the white texture item 2,
    // the indices the test below checks.
    Overlay::get().drawTexture({}, nullptr, Rgba::black(), -10);
    Overlay::get().drawLabel({0, 100, 768, 20}, "16.7 ms (60 fps)", 20, Rgba::white(), 0);
    Overlay::get().drawTexture({}, nullptr, Rgba::white(), 0);
    Overlay::get().drawLabel({}, "", 20, Rgba::white(), 0);  // nothing to draw
  }
};

TEST(OverlayHeadless, KeepsTheFramesItemsUntilTheNextFrameInDepthOrder) {
  Engine engine;
  engine.world().createNode("u")->addComponent<OverlayUser>();
  engine.step();
  // The items outlive step(), so they can be looked at after the frame has ended.
  const auto& items = Overlay::get().items();
  ASSERT_EQ(items.size(), 3u) << "an empty label is dropped";
  EXPECT_EQ(items[1].text, "16.7 ms (60 fps)");
  // drawOrder gives indices into items(), not a sorted list of items.
  std::vector<size_t> order;
  Overlay::get().drawOrder(order);
  ASSERT_EQ(order.size(), 3u);
  // Greater depth first; the two at depth 0 keep call order; the fade at -10 goes last (on top).
  EXPECT_EQ(order[0], 1u);
  EXPECT_EQ(order[1], 2u);
  EXPECT_EQ(order[2], 0u);
  engine.step();
  EXPECT_EQ(Overlay::get().items().size(), 3u) << "refilled, not accumulated";
}

TEST(TrailHeadless, RecordsMovementAndForgetsOldPoints) {
  Engine engine;  // fixed 1/60 s steps
  SceneNode* n = engine.world().createNode("t");
  auto* t = n->addComponent<TrailRenderer>();
  t->time = 0.5f;
  t->minVertexDistance = 0.1f;
  // The first step records the starting position, from which the next distance is measured.
  engine.step();
  ASSERT_EQ(t->points().size(), 1u);
  n->setPosition({0.05f, 0, 0});
  engine.step();
  EXPECT_EQ(t->points().size(), 1u) << "closer than minVertexDistance: no new point";
  // Each position is 0.2 from the last recorded point, so ten points join the first. The twelve
  // steps so far take 0.2 s, less than the 0.5 s lifetime, so none has aged out.
  for (int i = 1; i <= 10; ++i) {
    n->setPosition({0.2f * i, 0, 0});
    engine.step();
  }
  EXPECT_EQ(t->points().size(), 11u);
  t->setEnabled(false);
  // 40 steps of 1/60 s are 0.67 s, longer than the 0.5 s lifetime, so even the newest point is
  // gone.
  for (int i = 0; i < 40; ++i) engine.step();
  EXPECT_TRUE(t->points().empty()) << "points age out while the trail is off";
  // A jump far beyond minVertexDistance, so a missing point is due to the trail being disabled and
  // not to a short move.
  n->setPosition({9, 0, 0});
  engine.step();
  EXPECT_TRUE(t->points().empty()) << "a disabled trail records nothing";
}

// Halfway, (0.5 - 0.25) / (0.75 - 0.25) = 0.5, so red falls from 1 to 0.5 and alpha is mixed the
// same way. Outside the keys the end colours hold, and a gradient with no keys is white.
TEST(Gradient, EvaluatesBetweenKeysAndHoldsOutside) {
  Gradient g{{{0.25f, {1, 0, 0, 1}}, {0.75f, {0, 0, 1, 0}}}};
  EXPECT_EQ(g.evaluate(0), (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(g.evaluate(1), (Rgba{0, 0, 1, 0}));
  Rgba mid = g.evaluate(0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  EXPECT_FLOAT_EQ(mid.a, 0.5f);
  EXPECT_EQ(Gradient{}.evaluate(0.3f), Rgba::white());
}

// A sliced sprite's grid: corners keep their size, never more than half the shorter side.
TEST(SpriteSlices, CornersKeepTheirSizeAndFitTheRectangle) {
  struct Case {
    const char* name;
    int texW, texH;
    float border, sliceSize, ppu;
    Vec2 size;
    float corner, bu, bv;  // expected
  };
  // The corner is sliceSize when that is set, else border / ppu (46 / 100 = 0.46), then capped at
  // half the shorter side: 99 becomes 0.8 / 2 = 0.4. The share of the texture has a cap of its
  // own, 0.5 on each axis: 30 of 40 pixels would be 0.75, and the two borders would overlap.
  const Case cases[] = {
      {"corner from pixels per unit", 740, 150, 46, 0, 100, {6.6f, 8}, 0.46f, 46 / 740.f, 46 / 150.f},
      {"pill: a large size is half the height", 400, 40, 20, 99, 100, {5.8f, 0.8f}, 0.4f, 20 / 400.f, 0.5f},
      {"thin rectangle: half its shorter side", 740, 150, 46, 0, 100, {3, 0.5f}, 0.25f, 46 / 740.f, 46 / 150.f},
      {"border wider than half the texture", 40, 40, 30, 0.2f, 100, {2, 2}, 0.2f, 0.5f, 0.5f},
      {"mirrored size", 740, 150, 46, 0, 100, {-6.6f, 8}, 0.46f, 46 / 740.f, 46 / 150.f},
  };
  // No frame is stepped in this test: the grid must come from the sprite's fields alone.
  Engine engine;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpriteRenderer* s = engine.world().createNode("Sprite")->addComponent<SpriteRenderer>();
    s->texture = std::make_shared<Texture>(c.texW, c.texH, Rgba32{255, 255, 255, 255});
    s->sliceBorder = c.border;
    s->sliceSize = c.sliceSize;
    s->pixelsPerUnit = c.ppu;
    s->size = c.size;
    float xs[4], us[4], ys[4], vs[4];
    ASSERT_TRUE(s->sliceGrid(xs, us, ys, vs));
    const float w = std::fabs(c.size.x), h = c.size.y;
    // Four lines cut each axis into border, middle and border. First row: x at 0, 0.46, 6.14 and
    // 6.6. The width is taken without its sign, so a mirrored sprite must give the same grid.
    const float ex[4] = {0, c.corner, w - c.corner, w}, ey[4] = {0, c.corner, h - c.corner, h};
    const float eu[4] = {0, c.bu, 1 - c.bu, 1}, ev[4] = {0, c.bv, 1 - c.bv, 1};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(xs[i], ex[i], 1e-5f) << i;
      EXPECT_NEAR(ys[i], ey[i], 1e-5f) << i;
      EXPECT_NEAR(us[i], eu[i], 1e-6f) << i;
      EXPECT_NEAR(vs[i], ev[i], 1e-6f) << i;
    }
  }
  SpriteRenderer* s = engine.world().createNode("Plain")->addComponent<SpriteRenderer>();
  float xs[4], us[4], ys[4], vs[4];
  s->sliceBorder = 10;
  EXPECT_FALSE(s->sliceGrid(xs, us, ys, vs)) << "no texture to slice";
  s->texture = std::make_shared<Texture>(8, 8, Rgba32{255, 255, 255, 255});
  // The texture is in place by now, so a false result can only come from the zero border.
  s->sliceBorder = 0;
  EXPECT_FALSE(s->sliceGrid(xs, us, ys, vs)) << "no border";
}

// Points the global template store at a temporary folder for one test and empties the material
// store before and after it. Both stores are shared by the whole process, so a root or a shared
// material left behind would reach the tests that follow.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before setRoot replaces it; TearDown needs the old value.
    oldRoot = TemplateStore::global().root();
    TemplateStore::global().setRoot(root.str());
    MaterialStore::global().clear();
  }
  void TearDown() override {
    // The root is put back while the temporary folder's object still lives, since members are
    // destroyed after TearDown.
    TemplateStore::global().setRoot(oldRoot);
    MaterialStore::global().clear();
  }
  void write(const std::string& rel, const std::string& text) { root.write(rel, text); }
  vrtest::TempDir root{"vr_render_content_"};
  std::string oldRoot;
};

TEST_F(ContentTest, SharedMaterialsAreSharedAndInlineOnesAreCopied) {
  write("Materials/Floor.json", R"({"shader": "Lit", "color": [0.2, 0.4, 0.6]})");
  write("Sky.json", R"({"name": "Sky", "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "Quad", "material": {"shader": "Gradient",
      "colors": {"_TopColor": [0, 0, 1], "_BottomColor": [1, 0.5, 0]}, "floats": {"_Ratio": 0.7}}}}]})");
  write("Floor.json", R"({"name": "Floor", "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "Materials/Floor"}}]})");
  Engine engine;
  // Two clones of each template, so that a pair shows whether its material is shared or copied.
  SceneNode* a = instantiate(NodeTemplate("Floor"));
  SceneNode* b = instantiate(NodeTemplate("Floor"));
  SceneNode* s1 = instantiate(NodeTemplate("Sky"));
  SceneNode* s2 = instantiate(NodeTemplate("Sky"));
  ASSERT_TRUE(a && b && s1 && s2);
  auto* ma = a->getComponent<MeshRenderer>();
  auto* mb = b->getComponent<MeshRenderer>();
  EXPECT_EQ(ma->mesh, PrimitiveMesh::Plane);
  ASSERT_TRUE(ma->material);
  EXPECT_EQ(ma->material, mb->material) << "a resource path is one shared material";
  // The change goes through the store, not through either renderer, and is read back through the
  // second clone, so that clone must hold the very object the store keeps.
  MaterialStore::global().get("Materials/Floor")->setColor({1, 0, 0, 1});
  EXPECT_EQ(mb->drawMaterial().color(), (Rgba{1, 0, 0, 1})) << "a theme change reaches every user";

  auto* k1 = s1->getComponent<MeshRenderer>();
  auto* k2 = s2->getComponent<MeshRenderer>();
  EXPECT_EQ(k1->drawMaterial().shader, Material::Shader::Gradient);
  EXPECT_FLOAT_EQ(k1->drawMaterial().getFloat("_Ratio"), 0.7f);
  // The file gives three numbers for this colour; the absent alpha is read as 1.
  EXPECT_EQ(k1->drawMaterial().getColor("_TopColor"), (Rgba{0, 0, 1, 1}));
  EXPECT_NE(k1->material, k2->material) << "inline materials belong to each clone";

  // ownMaterial gives the first clone a material of its own before the colour is set. The second
  // stays at the red set through the store above, not the colour in the file.
  ma->ownMaterial().setColor({0, 1, 0, 1});
  EXPECT_EQ(mb->drawMaterial().color(), (Rgba{1, 0, 0, 1})) << "an own material leaves the shared one alone";
}

TEST_F(ContentTest, BadMaterialsFailTheTemplateLoudly) {
  struct Case {
    const char* material;
    const char* message;
  };
  // The text goes into the template as raw JSON: a quoted string is a resource path, an object an
  // inline material. A path that does not resolve, an unknown shader, a colour with two numbers,
  // an unknown key and a missing texture must each fail the load.
  const Case cases[] = {
      {R"("Materials/Missing")", "Materials/Missing"},
      {R"({"shader": "Toon"})", "shader"},
      {R"({"color": [1, 0]})", "color"},
      {R"({"colour": [1, 0, 0]})", "unknown material key 'colour'"},
      {R"({"texture": "Tex/None"})", "Tex/None"},
  };
  int i = 0;
  for (const Case& c : cases) {
    // Each case has a file and template name of its own, Bad0 to Bad4, so no load can be answered
    // by an earlier case.
    std::string name = "Bad" + std::to_string(i++);
    write(name + ".json", std::string(R"({"name": "B", "components": [{"type": "MeshRenderer", "fields": {"material": )") +
                              c.material + "}}]}");
    Engine engine;
    LogCapture log;
    std::string error;
    // A failed load returns null and puts the reason in error, which must mention the key or path
    // at fault.
    EXPECT_EQ(TemplateStore::global().load(name, &error), nullptr) << c.material;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("material"), std::string::npos) << "names the field: " << error;
  }
}

TEST(ScreenshotArgs, ReadsPairsAndLeavesTheRest) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::vector<std::string> rest;
    std::vector<std::pair<std::string, int64_t>> shots;
    int scale;
  };
  // Files and frames pair up in order, whichever flag comes first: first.png takes 2 and
  // second.png takes 40. The refused rows are a file without a frame, two files for one frame,
  // frame 0, a number with trailing text, a flag with no value and a scale of 99.
  const Case cases[] = {
      {{"--headless", "--screenshot", "a.png", "--at-frame", "5", "--frames", "9"}, true, {"--headless", "--frames", "9"},
       {{"a.png", 5}}, 1},
      {{"--at-frame", "2", "--screenshot", "first.png", "--screenshot", "second.png", "--at-frame", "40"}, true, {},
       {{"first.png", 2}, {"second.png", 40}}, 1},
      {{"--screenshot", "big.png", "--at-frame", "1", "--screenshot-scale", "3"}, true, {}, {{"big.png", 1}}, 3},
      {{"--screenshot", "a.png"}, false, {}, {}, 1},
      {{"--screenshot", "a.png", "--screenshot", "b.png", "--at-frame", "3"}, false, {}, {}, 1},
      {{"--screenshot", "a.png", "--at-frame", "0"}, false, {}, {}, 1},
      {{"--screenshot", "a.png", "--at-frame", "7x"}, false, {}, {}, 1},
      {{"--at-frame"}, false, {}, {}, 1},
      {{"--screenshot", "a.png", "--at-frame", "3", "--screenshot-scale", "99"}, false, {}, {}, 1},
  };
  for (const Case& c : cases) {
    // A copy, because the parser takes its own flags out of the list and leaves the rest in order.
    std::vector<std::string> args = c.args;
    std::vector<ScheduledShot> shots;
    std::string error;
    std::string what = c.args.empty() ? "" : c.args[0] + " ... (" + std::to_string(c.args.size()) + " args)";
    ASSERT_EQ(parseScreenshotArgs(args, shots, error), c.ok) << what << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      EXPECT_TRUE(shots.empty()) << "nothing taken from a bad command line";
      continue;
    }
    EXPECT_EQ(args, c.rest) << what;
    ASSERT_EQ(shots.size(), c.shots.size()) << what;
    for (size_t i = 0; i < shots.size(); ++i) {
      EXPECT_EQ(shots[i].path, c.shots[i].first);
      EXPECT_EQ(shots[i].frame, c.shots[i].second);
      // One scale holds for the whole command line; without the flag it is 1.
      EXPECT_EQ(shots[i].scale, c.scale);
    }
  }
}

TEST(ScreenshotHeadless, IsSkippedWithAWarning) {
  Engine engine;
  LogCapture log;
  const vrtest::TempDir dir("vr_headless_shot_");
  fs::path file = dir / "shot.png";
  // The shot is due on frame 2, and three frames are run so that its turn does come.
  scheduleScreenshots(engine, {{file.string(), 2, 1}});
  engine.run(3);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(log.count("WARNING: screenshot"), 1);
}

TEST(DebugUiHeadless, CallbacksRunEveryFrameUntilRemoved) {
  Engine engine;
  int frames = 0;
  // Starts true so that the later false must come from button(), which also proves that begin()
  // returned true and the body ran.
  bool clicked = true;
  DebugUi::Id id = DebugUi::add([&] {
    ++frames;
    if (DebugUi::begin("Console")) {
      DebugUi::text("hello");
      clicked = DebugUi::button("Run");
      std::string line = "abc";
      DebugUi::inputLine("##cmd", line);
    }
    // Called whatever begin() returned, so it stays outside the if.
    DebugUi::end();
  });
  engine.run(3);
  EXPECT_EQ(frames, 3);
  EXPECT_FALSE(clicked) << "no one clicks headless";
  // The callback holds references to this function's locals, so it has to be removed before they
  // go out of scope.
  DebugUi::remove(id);
  engine.run(2);
  EXPECT_EQ(frames, 3);
  // This also requires that no callback from elsewhere in the process is still registered.
  EXPECT_TRUE(DebugUi::empty());
}

}  // namespace
}  // namespace vr
