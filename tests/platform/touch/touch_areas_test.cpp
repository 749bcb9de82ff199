// Touch areas and the point query: shapes under the node's transform, which area is on top,
// layer masks, and which areas take part at all.
#include "platform/touch/touch_areas.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "tests/support/temp_dir.h"

namespace vr {
namespace {

// Areas are found through static `TouchAreas` queries, while each test builds its nodes in an
// engine of its own. `world` refers into `engine` and so has to be declared after it.
class TouchAreasTest : public ::testing::Test {
 protected:
  Engine engine;
  World& world = engine.world();


  BoxTouchArea* box(const char* name, Vec3 pos, Vec2 size, SceneNode* parent = nullptr) {
    SceneNode* n = world.createNode(name, parent);
    n->setLocalPosition(pos);
    auto* a = n->addComponent<BoxTouchArea>();
    a->size = size;
    return a;
  }
  CircleTouchArea* circle(const char* name, Vec3 pos, float radius) {
    SceneNode* n = world.createNode(name);
    n->setLocalPosition(pos);
    auto* a = n->addComponent<CircleTouchArea>();
    a->radius = radius;
    return a;
  }
  // A miss reads as "-", so tables can hold hits and misses as plain strings.
  static std::string nameAt(Vec2 p, uint32_t mask = TouchAreas::kAllLayers) {
    SceneNode* n = TouchAreas::pick(p, mask);
    return n ? n->name() : "-";
  }
};

TEST_F(TouchAreasTest, ShapesFollowTheNodeTransform) {
  BoxTouchArea* b = box("Box", {100, 100, 0}, {40, 20});
  // The offset puts the centre at 110, 100, so the box covers x 90 to 130 and y 90 to 110. The
  // points at 89, 131 and 111 lie just outside.
  b->offset = {10, 0};
  // The point 7, 7 from the centre is about 9.9 away and inside the radius of 10; 8, 8 is about
  // 11.3 away and outside.
  CircleTouchArea* c = circle("Circle", {400, 400, 0}, 10);
  SceneNode* rotated = &box("Rotated", {600, 100, 0}, {40, 10})->node();
  rotated->setLocalEulerAngles({0, 0, 90});  // now 10 wide and 40 tall
  SceneNode* flat = &box("Flat", {700, 700, 0}, {50, 50})->node();
  flat->setLocalScale({0, 1, 1});

  struct Case {
    Vec2 p;
    const char* want;
  } cases[] = {
      {{110, 100}, "Box"}, {{130, 110}, "Box"},  // centre and corner (edges count)
      {{89, 100}, "-"},    {{131, 100}, "-"},    {{110, 111}, "-"},
      {{407, 407}, "Circle"}, {{408, 408}, "-"},  // inside and outside the radius diagonally
      {{600, 119}, "Rotated"}, {{619, 100}, "-"},
      {{700, 700}, "-"},  // a node scaled flat has no area
  };
  for (const Case& k : cases) EXPECT_EQ(nameAt(k.p), k.want) << k.p.x << ", " << k.p.y;

  // The rollover scale grows the areas with the node; a circle stays round with the larger axis.
  b->node().setLocalScale({1.1f, 1.1f, 1});
  // The scale applies to the offset as well: the centre moves to 111 and the half width grows to
  // 22, so the right edge is now at 133.
  EXPECT_EQ(nameAt({131, 100}), "Box");
  c->node().setLocalScale({1, 2, 1});
  // Scaling only y by 2 gives a radius of 20 in all directions, so a point 19 away along x is now
  // a hit.
  EXPECT_EQ(nameAt({419, 400}), "Circle");
}

// A smaller z is nearer. The sorting order decides between areas at the same depth, and if that is
// equal too, the one enabled last wins.
TEST_F(TouchAreasTest, NearestThenSortingThenLastEnabledIsOnTop) {
  box("Page", {384, 512, 0}, {768, 1024});
  box("Shadow", {384, 512, -5}, {768, 1024});
  BoxTouchArea* button = box("Button", {384, 512, -6}, {100, 50});
  BoxTouchArea* twin = box("Twin", {384, 512, -6}, {100, 50});

  EXPECT_EQ(nameAt({384, 512}), "Twin");  // same depth and order: the later one
  button->sortingOrder = 1;
  EXPECT_EQ(nameAt({384, 512}), "Button");
  EXPECT_EQ(nameAt({10, 10}), "Shadow");  // nearer than the page it covers

  std::vector<std::string> all;
  for (SceneNode* n : TouchAreas::pickAll({384, 512})) all.push_back(n->name());
  // `pickAll` lists the nodes from the top down, in the same order that `pick` uses to choose.
  EXPECT_EQ(all, (std::vector<std::string>{"Button", "Twin", "Shadow", "Page"}));

  twin->node().addComponent<CircleTouchArea>()->radius = 5;  // a second area on one node
  // Both areas of the twin contain the point, yet its node is listed once, so the count stays at
  // 4.
  EXPECT_EQ(TouchAreas::pickAll({384, 512}).size(), 4u);
}

// The carousel lies behind the button, so it can be picked only when the mask leaves the button's
// layer out. Bit n of the mask stands for layer n.
TEST_F(TouchAreasTest, LayerMaskSelectsByTheNodesLayer) {
  box("Button", {0, 0, -1}, {10, 10});
  box("Carousel", {0, 0, 0}, {10, 10})->node().setLayer(9);
  EXPECT_EQ(nameAt({0, 0}), "Button");
  EXPECT_EQ(nameAt({0, 0}, 1u << 9), "Carousel");
  EXPECT_EQ(nameAt({0, 0}, 1u << 3), "-");
}

TEST_F(TouchAreasTest, InactiveDisabledAndDyingAreasAreSkipped) {
  SceneNode* panel = world.createNode("Panel");
  BoxTouchArea* a = box("A", {0, 0, 0}, {10, 10}, panel);
  // At z 1 this box is behind A, so it answers exactly when A drops out.
  BoxTouchArea* under = box("Under", {0, 0, 1}, {10, 10});
  EXPECT_EQ(nameAt({0, 0}), "A");

  // Switching off the parent is enough to take the child's area out of the query.
  panel->setActive(false);
  EXPECT_EQ(nameAt({0, 0}), "Under");
  panel->setActive(true);
  EXPECT_EQ(nameAt({0, 0}), "A");

  a->setEnabled(false);
  EXPECT_EQ(nameAt({0, 0}), "Under");
  a->setEnabled(true);

  world.destroy(panel);  // gone at frame end, invisible at once
  EXPECT_EQ(nameAt({0, 0}), "Under");
  // The step ends the frame and removes the panel for good. Disabling the last area then brings
  // the count to 0 although its node still exists, so disabled areas are not counted.
  engine.step();
  under->setEnabled(false);
  EXPECT_EQ(nameAt({0, 0}), "-");
  EXPECT_EQ(TouchAreas::count(), 0u);
}

// The two boxes cover the same point at the same depth, yet neither hides the other, because a
// query sees only the areas of its own space.
TEST_F(TouchAreasTest, ScreenAndWorldAreasAnswerTheirOwnQueries) {
  box("World", {50, 50, 0}, {20, 20});
  box("Screen", {50, 50, 0}, {20, 20})->space = TouchSpace::Screen;
  EXPECT_EQ(TouchAreas::pick({50, 50})->name(), "World");
  EXPECT_EQ(TouchAreas::pick({50, 50}, TouchAreas::kAllLayers, TouchSpace::Screen)->name(), "Screen");
}

TEST_F(TouchAreasTest, TemplatesSetTheAreaFields) {
  vrtest::TempDir dir("vr_touch_");
  dir.write("Menus/Button.json", R"({
    "name": "Button", "position": [200, 300, -2],
    "components": [
      { "type": "BoxTouchArea", "fields": { "size": [80, 40], "offset": [0, 10], "sortingOrder": 2 } },
      { "type": "CircleTouchArea", "enabled": false, "fields": { "radius": 30, "space": "Screen" } }
    ] })");
  std::string oldRoot = TemplateStore::global().root();
  TemplateStore::global().setRoot(dir.str());
  SceneNode* n = instantiate(NodeTemplate("Menus/Button"));
  // The old root is put back before the first assertion, since a failing ASSERT leaves the
  // function at once and would carry the temporary root into later tests.
  TemplateStore::global().setRoot(oldRoot);
  ASSERT_NE(n, nullptr);

  auto* b = n->getComponent<BoxTouchArea>();
  auto* c = n->getComponent<CircleTouchArea>();
  ASSERT_TRUE(b && c);
  EXPECT_EQ(b->size, Vec2(80, 40));
  EXPECT_EQ(b->sortingOrder, 2);
  EXPECT_EQ(c->space, TouchSpace::Screen);
  EXPECT_FLOAT_EQ(c->radius, 30);
  // The offset moves the centre to y 310 and half the height is 20, so the box spans 290 to 330:
  // 329 hits and 289 misses.
  EXPECT_EQ(TouchAreas::pick({200, 329}), n);
  EXPECT_EQ(TouchAreas::pick({200, 289}), nullptr);
  // The circle covers this point in screen space but was loaded disabled, so nothing is found even
  // though its fields were set.
  EXPECT_EQ(TouchAreas::pick({200, 300}, TouchAreas::kAllLayers, TouchSpace::Screen), nullptr);
}

}  // namespace
}  // namespace vr
