// Camera math: screen/world conversions (virtual-screen units, bottom-left origin) and the
// projection matrices the renderer draws with, for perspective and orthographic cameras.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"

namespace vr {
namespace {

// Compares one component at a time with non-fatal checks, so a bad x still lets y and z be
// reported. `what` names the case, which a loop over setups needs because the failing line is the
// same for all of them.
void expectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// googletest builds a new fixture, and so a new Engine and world, for each TEST_F. The counts in
// MainCameraAndDepthOrder depend on that: a camera left over from another test would show up in
// Camera::all().
class CameraTest : public ::testing::Test {
 protected:
  // Puts the camera on a node of its own. The pointer is good only while that node lives, so a
  // test that destroys the node must not use the camera afterwards.
  Camera* make(const char* name, Vec3 pos, Vec3 euler) {
    SceneNode* n = engine.world().createNode(name);
    n->setPosition(pos);
    n->setEulerAngles(euler);
    return n->addComponent<Camera>();
  }
  Engine engine;
};

// `fovOrSize` is read according to `ortho`: a vertical field of view in degrees for perspective,
// or half the view height in world units for orthographic.
struct CameraCase {
  const char* name;
  bool ortho;
  float fovOrSize;
  Vec3 pos;
  Vec3 euler;
};

TEST_F(CameraTest, ScreenToWorldAndBackIsTheSamePoint) {
  const CameraCase setups[] = {
      {"perspective at origin", false, 60, {0, 0, 0}, {0, 0, 0}},
      {"perspective moved and turned", false, 65, {3, 1.24f, -7}, {12, 35, 4}},
      {"wide perspective looking down", false, 100, {0, 20, 0}, {89, 0, 0}},
      {"orthographic", true, 5.12f, {0, 0, -10}, {0, 0, 0}},
      {"orthographic turned", true, 3, {2, -1, 5}, {0, 90, 30}},
  };
  // x and y are virtual-screen units on a 768 x 1024 screen, and z is the depth in front of the
  // camera. Two opposite corners are included, with depths from 0.5 to 1000.
  const Vec3 points[] = {{384, 512, 10}, {0, 0, 0.5f}, {768, 1024, 250}, {12.5f, 900, 3}, {700, 40, 1000}};
  for (const CameraCase& s : setups) {
    Camera* c = make(s.name, s.pos, s.euler);
    c->orthographic = s.ortho;
    if (s.ortho)
      c->orthographicSize = s.fovOrSize;
    else
      c->fieldOfView = s.fovOrSize;
    for (Vec3 p : points) {
      Vec3 world = c->screenToWorld(p);
      std::string what = std::string(s.name) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                         ", " + std::to_string(p.z) + ")";
      // Float error grows with the size of the world coordinates, so the tolerance does too: 0.002
      // up to depth 50, 0.01 at 250 and 0.04 at 1000.
      expectNear(c->worldToScreen(world), p, 2e-3f * std::max(1.f, p.z / 50.f), what);
      // The depth is the distance along the view axis.
      EXPECT_NEAR(Vec3::dot(world - s.pos, c->node().forward()), p.z, 1e-3f * std::max(1.f, p.z)) << what;
    }
  }
}

TEST_F(CameraTest, KnownPointsLandOnKnownScreenPlaces) {
  Camera* persp = make("persp", {0, 0, 0}, {0, 0, 0});
  persp->fieldOfView = 90;  // at distance 10 the view is 20 high and 15 wide
  expectNear(persp->worldToScreen({0, 0, 10}), {384, 512, 10}, 1e-3f, "centre");
  // With the half-width at 7.5 and the half-height at 10, this point is at +1 on both normalized
  // axes: (1 + 1) * 384 = 768 and (1 + 1) * 512 = 1024.
  expectNear(persp->worldToScreen({7.5f, 10, 10}), {768, 1024, 10}, 1e-2f, "top-right corner");
  expectNear(persp->worldToScreen({-7.5f, -10, 10}), {0, 0, 10}, 1e-2f, "bottom-left corner");
  EXPECT_LT(persp->worldToScreen({0, 0, -5}).z, 0) << "a point behind has a negative depth";

  Camera* ortho = make("ortho", {1, 2, -10}, {0, 0, 0});
  ortho->orthographic = true;
  ortho->orthographicSize = 5;  // 10 high, 7.5 wide, whatever the distance
  // The view spans 3.75 to each side of x = 1 and 5 above and below y = 2, so this is its corner.
  // Depth counts from the camera, not from the world origin: 40 - (-10) = 50.
  expectNear(ortho->worldToScreen({1 - 3.75f, 2 - 5, 40}), {0, 0, 50}, 1e-3f, "ortho bottom-left");
  // 2.5 is half of the half-height 5, so y = (0.5 + 1) * 512 = 768.
  expectNear(ortho->worldToScreen({1, 2 + 2.5f, 0}), {384, 768, 10}, 1e-3f, "ortho three quarters up");

  // A camera turned 90 degrees to the right looks along +x.
  Camera* turned = make("turned", {0, 0, 0}, {0, 90, 0});
  expectNear(turned->worldToScreen({10, 0, 0}), {384, 512, 10}, 1e-3f, "turned right");
  EXPECT_GT(turned->worldToScreen({10, 0, -3}).x, 384) << "world -z is to the right of a camera facing +x";
  EXPECT_FLOAT_EQ(turned->aspect(), 0.75f);
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithScreenConversion) {
  for (bool ortho : {false, true}) {
    Camera* c = make(ortho ? "o" : "p", {2, 3, 4}, {10, 20, 0});
    c->orthographic = ortho;
    c->nearPlane = 0.5f;
    c->farPlane = 200;
    Mat4 vp = c->viewProjectionMatrix();
    // The first two depths equal the near and far planes set above, so they must land on the ends
    // of the clip range. The third lies between them.
    for (Vec3 s : {Vec3{100, 900, 0.5f}, Vec3{384, 512, 200}, Vec3{700, 20, 37}}) {
      Vec3 world = c->screenToWorld(s);
      // Takes the same point through the matrix, divides by w and maps -1..1 onto the screen. This
      // ties the two routes together: if one changed its convention alone, drawn meshes and
      // converted screen points would drift apart.
      Vec4 clip = vp * Vec4{world.x, world.y, world.z, 1};
      Vec3 ndc{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
      std::string what = std::string(ortho ? "ortho" : "persp") + " depth " + std::to_string(s.z);
      EXPECT_NEAR((ndc.x + 1) * 384, s.x, 0.05f) << what;
      EXPECT_NEAR((ndc.y + 1) * 512, s.y, 0.05f) << what;
      if (s.z == 0.5f) {
        EXPECT_NEAR(ndc.z, -1, 1e-3f) << what << ": near plane maps to -1";
      }
      if (s.z == 200) {
        EXPECT_NEAR(ndc.z, 1, 1e-3f) << what << ": far plane maps to +1";
      }
    }
    // The inverse undoes the matrix.
    Mat4 id = vp * vp.inverse();
    // In a flat 4 x 4 array the diagonal is at 0, 5, 10 and 15, the multiples of 5, whether the
    // storage goes by rows or by columns.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(id.m[i], (i % 5 == 0) ? 1.f : 0.f, 1e-4f);
  }
}

TEST_F(CameraTest, MainCameraAndDepthOrder) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* menu = make("MenuCamera", {}, {});
  menu->depth = 5;
  Camera* race = make("MainCamera", {}, {});
  race->node().setTag("MainCamera");
  race->depth = -1;
  Camera* hidden = make("Hidden", {}, {});
  hidden->node().setTag("MainCamera");
  hidden->node().setActive(false);
  Camera* off = make("Off", {}, {});
  off->setEnabled(false);
  Camera* overlay = make("Overlay", {}, {});
  overlay->depth = 5;  // same depth as the menu, created after it

  // `hidden` carries the same tag but its node is inactive, so `race` is the one that counts.
  EXPECT_EQ(Camera::main(), race);
  // all() also counts the camera on the inactive node and the disabled one. activeByDepth() leaves
  // those two out, which gives 3 of the 5, lowest depth first.
  EXPECT_EQ(Camera::all().size(), 5u);
  std::vector<Camera*> order;
  Camera::activeByDepth(order);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], race);
  EXPECT_EQ(order[1], menu);
  EXPECT_EQ(order[2], overlay) << "equal depths keep creation order";

  // Both tagged cameras are now inactive. The untagged `menu` and `overlay` are still active, yet
  // main() must not fall back to them.
  race->node().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr) << "an inactive camera is not the main one";
  engine.world().destroyImmediate(&menu->node());
  EXPECT_EQ(Camera::all().size(), 4u);
}

TEST_F(CameraTest, LayerMaskSelectsLayers) {
  Camera* c = make("c", {}, {});
  c->cullingMask = (1u << 5) | 1u;
  EXPECT_TRUE(c->seesLayer(0));
  EXPECT_TRUE(c->seesLayer(5));
  EXPECT_FALSE(c->seesLayer(4));
  // 32 and -1 lie outside a 32-bit mask, and shifting a 32-bit value by such a count is undefined
  // in C++, so they have to come back as plain "not seen".
  EXPECT_FALSE(c->seesLayer(32));
  EXPECT_FALSE(c->seesLayer(-1));
}

}  // namespace
}  // namespace vr
