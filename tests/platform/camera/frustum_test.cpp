// What a camera can see, for leaving out meshes that cannot show: world boxes against the
// view volume of perspective and orthographic cameras, turned and moved.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/camera/camera.h"
#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"

namespace vr {
namespace {

struct BoxCase {
  const char* what;
  Bounds box;
  bool visible;
  bool beyondNear;
};

class FrustumTest : public ::testing::Test {
 protected:
  Camera* make(Vec3 pos, Vec3 euler, bool ortho) {
    SceneNode* n = engine.world().createNode("Camera");
    n->setPosition(pos);
    n->setEulerAngles(euler);
    auto* c = n->addComponent<Camera>();
    c->orthographic = ortho;
    c->fieldOfView = 60;
    c->orthographicSize = 5;
    c->nearPlane = 0.3f;
    c->farPlane = 100;
    return c;
  }
  static void check(const Camera& c, const BoxCase* cases, size_t n) {
    Frustum f = c.frustum();
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(f.intersects(cases[i].box), cases[i].visible) << cases[i].what;
      EXPECT_EQ(f.beyondNearPlane(cases[i].box), cases[i].beyondNear) << cases[i].what;
    }
  }
  Engine engine;
};

// At distance 10 the perspective view (60 degrees, aspect 0.75) reaches y = +-5.77 and
// x = +-4.33.
TEST_F(FrustumTest, PerspectiveKeepsWhatReachesIntoTheView) {
  const Camera* c = make({0, 0, 0}, {0, 0, 0}, false);
  const BoxCase cases[] = {
      {"ahead", {{0, 0, 10}, {1, 1, 1}}, true, true},
      {"past the right edge", {{6, 0, 10}, {1, 1, 1}}, false, true},
      {"straddling the right edge", {{4.8f, 0, 10}, {1, 1, 1}}, true, true},
      {"above the top edge", {{0, 7.5f, 10}, {1, 1, 1}}, false, true},
      {"straddling the top edge", {{0, 6.5f, 10}, {1, 1, 1}}, true, true},
      {"behind the camera", {{0, 0, -5}, {1, 1, 1}}, false, false},
      {"around the camera", {{0, 0, 0}, {1, 1, 1}}, true, false},
      {"crossing the near plane", {{0, 0, 0.5f}, {0.1f, 0.1f, 0.3f}}, true, false},
      {"beyond the far plane", {{0, 0, 102}, {1, 1, 1}}, false, true},
      {"crossing the far plane", {{0, 0, 100}, {1, 1, 1}}, true, true},
      {"flat, lying in view", {{0, -2, 20}, {5, 0, 5}}, true, true},
  };
  check(*c, cases, std::size(cases));
}

TEST_F(FrustumTest, TurnedAndMovedCamerasCarryTheirViewWithThem) {
  // Looking along +x from (10, 0, 0): what was ahead of the first camera is now on its left.
  const Camera* c = make({10, 0, 0}, {0, 90, 0}, false);
  const BoxCase cases[] = {
      {"ahead along +x", {{20, 0, 0}, {1, 1, 1}}, true, true},
      {"where the unturned camera looked", {{10, 0, 10}, {1, 1, 1}}, false, false},
      {"behind along -x", {{0, 0, 0}, {1, 1, 1}}, false, false},
  };
  check(*c, cases, std::size(cases));
}

// The orthographic view is a box 7.5 wide and 10 high, from 0.3 to 100 along +z.
TEST_F(FrustumTest, OrthographicKeepsItsBoxOfView) {
  const Camera* c = make({0, 0, -10}, {0, 0, 0}, true);
  const BoxCase cases[] = {
      {"ahead", {{0, 0, 0}, {1, 1, 1}}, true, true},
      {"far to the side, as near as the first", {{5, 0, 0}, {1, 1, 1}}, false, true},
      {"straddling the side", {{4.2f, 0, 0}, {1, 1, 1}}, true, true},
      {"below", {{0, -6.5f, 0}, {1, 1, 1}}, false, true},
      {"behind the camera", {{0, 0, -12}, {1, 1, 1}}, false, false},
  };
  check(*c, cases, std::size(cases));
}

TEST(Frustum, ABrokenMatrixLeavesNothingOut) {
  Mat4 m;
  m.at(3, 3) = std::numeric_limits<float>::quiet_NaN();  // in every plane
  Frustum f = Frustum::fromViewProjection(m);
  EXPECT_TRUE(f.intersects({{1000, 0, 0}, {1, 1, 1}}));
  EXPECT_FALSE(f.beyondNearPlane({{0, 0, 0.5f}, {0.1f, 0.1f, 0.1f}}));
}

TEST(Bounds, FollowTheModelsMoveTurnAndScale) {
  const Bounds unit{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  Bounds moved = Bounds::transformed(unit, Mat4::trs({3, -2, 7}, Quat(), {2, 4, 1}));
  EXPECT_FLOAT_EQ(moved.centre.x, 3);
  EXPECT_FLOAT_EQ(moved.centre.y, -2);
  EXPECT_FLOAT_EQ(moved.centre.z, 7);
  EXPECT_FLOAT_EQ(moved.extents.x, 1);
  EXPECT_FLOAT_EQ(moved.extents.y, 2);
  EXPECT_FLOAT_EQ(moved.extents.z, 0.5f);
  // Turned 45 degrees about y, a unit cube reaches sqrt(2) / 2 along x and z.
  Bounds turned = Bounds::transformed(unit, Mat4::trs({0, 0, 0}, Quat::euler({0, 45, 0}), {1, 1, 1}));
  EXPECT_NEAR(turned.extents.x, std::sqrt(2.f) / 2, 1e-5f);
  EXPECT_NEAR(turned.extents.z, std::sqrt(2.f) / 2, 1e-5f);
  EXPECT_NEAR(turned.extents.y, 0.5f, 1e-5f);
  // A mirroring scale still gives a box of positive size.
  Bounds mirrored = Bounds::transformed(unit, Mat4::trs({0, 0, 0}, Quat(), {-2, 1, 1}));
  EXPECT_FLOAT_EQ(mirrored.extents.x, 1);
}

}  // namespace
}  // namespace vr
