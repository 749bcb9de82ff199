// The two gauges: clamping, the scaled axis and the mapping between the empty and full scales,
// and what a gauge without its target does.
#include "ui/menu_gauge.h"
#include "platform/render/sprite_renderer.h"
#include "toolkit_fixture.h"

namespace {

using GAUGE_TYPE = clMenuGauge::GAUGE_TYPE;

class GaugeTest : public ToolkitTest {};

TEST_F(GaugeTest, ValuesAreClampedAndScaleOneAxisBetweenEmptyAndFull) {
  struct Case {
    GAUGE_TYPE type;
    float value;
    float stored;
    vr::Vec3 scale;  // from (2, 3, 4) with empty 0.5 and full 1.5
  };
  // The scale on the chosen axis is empty + value * (full - empty) and replaces the old one rather
  // than multiplying it: 0.25 gives 0.5 + 0.25 * 1 = 0.75 in place of 2. A value of 1.7 is stored
  // as 1 and gives 1.5. The other two axes keep their scale.
  const Case cases[] = {
      {GAUGE_TYPE::HORIZONTAL, 0.25f, 0.25f, {0.75f, 3, 4}}, {GAUGE_TYPE::HORIZONTAL, 1.7f, 1, {1.5f, 3, 4}},
      {GAUGE_TYPE::HORIZONTAL, -0.2f, 0, {0.5f, 3, 4}},      {GAUGE_TYPE::VERTICAL, 0.5f, 0.5f, {2, 1, 4}},
      {GAUGE_TYPE::VERTICAL, 3.f, 1, {2, 1.5f, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "value " << c.value << " vertical " << (c.type == GAUGE_TYPE::VERTICAL));
    vr::SceneNode* bar = node("Bar");
    bar->setLocalScale({2, 3, 4});
    // The bar's gauge needs a sprite renderer to scale, while the mesh gauge works on a node that
    // has none.
    bar->addComponent<vr::SpriteRenderer>();
    vr::SceneNode* mesh = node("Mesh");
    mesh->setLocalScale({2, 3, 4});
    // A generic lambda, since the two gauge types share these field names and must give the same
    // results from the same settings.
    auto setup = [&](auto& g) {
      g.gaugeType = c.type;
      g.scaleEmpty = 0.5f;
      g.scaleFull = 1.5f;
    };
    clMenuGauge* g = attach<clMenuGauge>(bar, setup);
    clMenuMeshGauge* m = attach<clMenuMeshGauge>(mesh, setup);
    g->SetValue(c.value);
    m->SetValue(c.value);
    EXPECT_FLOAT_EQ(g->value, c.stored);
    EXPECT_EQ(bar->localScale(), c.scale);
    EXPECT_FLOAT_EQ(m->value, c.stored);
    EXPECT_EQ(mesh->localScale(), c.scale);
  }
}

TEST_F(GaugeTest, TheSpriteOfAnAuthoredTargetIsScaled) {
  vr::SceneNode* fill = node("Fill");
  fill->addComponent<vr::SpriteRenderer>();
  vr::SceneNode* owner = node("Owner");
  clMenuGauge* g = attach<clMenuGauge>(owner, [&](clMenuGauge& c) { c.target = fill; });
  g->SetValue(0.4f);
  EXPECT_FLOAT_EQ(fill->localScale().x, 0.4f);
  // With a target assigned the owner must keep its own scale, or a fill placed under it would be
  // scaled twice.
  EXPECT_FLOAT_EQ(owner->localScale().x, 1.f);
}

TEST_F(GaugeTest, AGaugeWithoutASpriteIsLoggedAndOnlyStoresItsValue) {
  vr::LogCapture log;
  vr::SceneNode* n = node("Bare");
  clMenuGauge* g = attach<clMenuGauge>(n);
  // Logged on attaching, before a value is set, and SetValue must not be needed to notice it.
  EXPECT_EQ(log.count("ERROR: No target sprite assigned, or the gameobject does not have a sprite renderer component!"), 1);
  g->SetValue(0.3f);
  EXPECT_FLOAT_EQ(g->value, 0.3f);
  EXPECT_EQ(n->localScale(), vr::Vec3(1, 1, 1));
}

}  // namespace
