// Meshes out of a camera's view are left out, and meshes alike are drawn together: where a
// mesh is in the world follows its node (and the node's parents), a mesh straddling the edge
// of the view is still drawn, and leaving out hidden faces never changes the picture.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/render/mesh_detail.h"
#include "platform/render/primitive_mesh.h"
#include "tests/platform/render/render_fixture.h"

namespace vr::test {
namespace {

TEST(MeshPlacement, FollowsTheNodeItsParentsAndTheMesh) {
  Engine engine;
  SceneNode* rig = engine.world().createNode("Rig");
  SceneNode* n = engine.world().createNode("Box");
  n->setParent(rig, false);
  n->setLocalPosition({0, 0, 10});
  auto* m = n->addComponent<MeshRenderer>();
  m->mesh = PrimitiveMesh::Box;
  SceneNode* camNode = engine.world().createNode("Camera");
  const Camera* cam = camNode->addComponent<Camera>();

  rig->setPosition({8, 0, 0});  // past the right edge (the view is 4.33 wide each side at 10)
  EXPECT_FLOAT_EQ(m->placement().bounds.centre.x, 8);
  EXPECT_FALSE(cam->frustum().intersects(m->placement().bounds));

  rig->setPosition({-2, 0, 0});
  EXPECT_FLOAT_EQ(m->placement().bounds.centre.x, -2) << "a parent's move is seen";
  EXPECT_TRUE(cam->frustum().intersects(m->placement().bounds));

  n->setLocalScale({2, 6, 2});
  EXPECT_FLOAT_EQ(m->placement().bounds.extents.y, 3);
  m->mesh = PrimitiveMesh::Cylinder;  // twice as tall as the box
  EXPECT_FLOAT_EQ(m->placement().bounds.extents.y, 6);
  EXPECT_FLOAT_EQ(m->placement().model.at(0, 3), -2);

  rig->setEulerAngles({0, 0, 90});  // the tall axis now lies along x
  EXPECT_NEAR(m->placement().bounds.extents.x, 6, 1e-4f);
  EXPECT_NEAR(m->placement().bounds.extents.y, 1, 1e-4f);
}

TEST(MeshPlacement, NormalMatrixIsTheInverseTransposeUnderRotatedUnevenScales) {
  Engine engine;
  SceneNode* rig = engine.world().createNode("Rig");
  rig->setLocalScale({1.5f, -2, 0.5f});
  rig->setLocalEulerAngles({20, 35, -10});
  SceneNode* n = engine.world().createNode("Box");
  n->setParent(rig, false);
  n->setLocalPosition({1, 2, 3});
  n->setLocalEulerAngles({-40, 5, 70});
  n->setLocalScale({3, 0.25f, 1});
  auto* m = n->addComponent<MeshRenderer>();
  m->mesh = PrimitiveMesh::Box;

  const SceneNode::WorldPose pose = n->worldPose();
  EXPECT_EQ(pose.position, n->position());
  EXPECT_EQ(pose.rotation, n->rotation());
  EXPECT_EQ(pose.scale, n->lossyScale());

  const MeshPlacement& at = m->placement();
  const Mat4 inv = at.model.inverse().transposed();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(at.normal[c * 3 + r], inv.at(r, c), 1e-5f) << "row " << r << " column " << c;
}

TEST(PrimitiveMeshes, WindCounterClockwiseSeenFromOutside) {
  // In this left-handed space that puts each triangle's cross product against its normals;
  // hidden faces are left out by that winding. Every detail of the round meshes too.
  for (PrimitiveMesh kind : {PrimitiveMesh::Box, PrimitiveMesh::Sphere, PrimitiveMesh::Cylinder,
                             PrimitiveMesh::Plane, PrimitiveMesh::Quad})
    for (MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse, MeshDetail::Coarsest}) {
      MeshData d = buildPrimitive(kind, detail);
      int wrong = 0;
      for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
        const MeshVertex& a = d.vertices[d.indices[i]];
        const MeshVertex& b = d.vertices[d.indices[i + 1]];
        const MeshVertex& c = d.vertices[d.indices[i + 2]];
        Vec3 g = Vec3::cross({b.px - a.px, b.py - a.py, b.pz - a.pz}, {c.px - a.px, c.py - a.py, c.pz - a.pz});
        Vec3 n{a.nx + b.nx + c.nx, a.ny + b.ny + c.ny, a.nz + b.nz + c.nz};
        if (Vec3::dot(g, n) > 1e-7f) ++wrong;
      }
      EXPECT_EQ(wrong, 0) << "mesh " << int(kind) << " detail " << int(detail);
    }
}

TEST(PrimitiveMeshes, CoarserFormsKeepTheSizeWithFewerTriangles) {
  for (PrimitiveMesh kind : {PrimitiveMesh::Sphere, PrimitiveMesh::Cylinder}) {
    size_t previous = SIZE_MAX;
    for (MeshDetail detail : {MeshDetail::Full, MeshDetail::Coarse, MeshDetail::Coarsest}) {
      MeshData d = buildPrimitive(kind, detail);
      EXPECT_LT(d.indices.size(), previous) << "mesh " << int(kind) << " detail " << int(detail);
      previous = d.indices.size();
      Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
      for (const MeshVertex& v : d.vertices) {
        lo = {std::min(lo.x, v.px), std::min(lo.y, v.py), std::min(lo.z, v.pz)};
        hi = {std::max(hi.x, v.px), std::max(hi.y, v.py), std::max(hi.z, v.pz)};
      }
      const Bounds box = MeshRenderer::localBounds(kind);
      EXPECT_NEAR(hi.x, box.extents.x, 1e-5f) << "mesh " << int(kind) << " detail " << int(detail);
      EXPECT_NEAR(hi.y, box.extents.y, 1e-5f);
      EXPECT_NEAR(lo.y, -box.extents.y, 1e-5f);
    }
  }
}

struct DetailCase {
  const char* what;
  Vec3 centre;
  float radius;
  MeshDetail expected;
};

TEST(MeshDetail, FollowsHowLargeTheMeshLooks) {
  // A 60 degree camera 1024 pixels high at the origin looking along +z: a unit at depth d
  // spans 887 / d pixels.
  Engine engine;
  auto* cam = engine.world().createNode("Camera")->addComponent<Camera>();
  cam->fieldOfView = 60;
  const DetailScale scale = DetailScale::of(*cam, 1024);
  const DetailCase cases[] = {
      {"a wheel near the camera", {0, 0, 5}, 0.4f, MeshDetail::Full},
      {"the same wheel far ahead (about 20 pixels)", {0, 0, 35}, 0.4f, MeshDetail::Coarse},
      {"a distant speck (about 5 pixels)", {0, 0, 150}, 0.4f, MeshDetail::Coarsest},
      {"around the camera", {0, 0, 0.1f}, 0.4f, MeshDetail::Full},
      {"behind the camera", {0, 0, -30}, 0.4f, MeshDetail::Full},
  };
  for (const DetailCase& c : cases) {
    const float e = c.radius / std::sqrt(3.f);
    EXPECT_EQ(scale.detailFor(Bounds{c.centre, {e, e, e}}), c.expected) << c.what;
  }
}

class MeshCullingTest : public WindowedRenderTest {
 protected:
  static constexpr Rgba32 kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kClear{0, 0, 51};
};

TEST_F(MeshCullingTest, OutOfViewMeshesAreLeftOutUntilTheyMoveIntoView) {
  raceCamera({0, 0, 0.2f});
  box({0, 0, 10}, {1, 1, 1}, {1, 0, 0});
  box({4.33f, 0, 10}, {1, 1, 1}, {0, 1, 0});  // centred on the right edge of the view
  SceneNode* rig = engine.world().createNode("Rig");
  rig->setPosition({8, 0, 0});
  MeshRenderer* away = box({0, 0, 0}, {1, 1, 1}, {0, 0, 1});
  away->node().setParent(rig, false);
  away->node().setLocalPosition({0, 0, 10});

  engine.step();
  RenderStats st = rs->stats();
  EXPECT_EQ(st.meshesDrawn, 2u);
  EXPECT_EQ(st.meshesCulled, 1u);
  EXPECT_EQ(st.drawCalls, 1u) << "boxes alike share one draw";
  Image img = rs->renderImage(1);
  ASSERT_FALSE(img.empty());
  EXPECT_TRUE(near(at(img, 384, 512), kRed)) << str(at(img, 384, 512));
  EXPECT_TRUE(near(at(img, 755, 512), kGreen)) << "the straddling box shows its half: " << str(at(img, 755, 512));

  rig->setPosition({-2, 0, 0});  // the parent moves, and the box with it
  engine.step();
  st = rs->stats();
  EXPECT_EQ(st.meshesDrawn, 3u);
  EXPECT_EQ(st.meshesCulled, 0u);
  img = rs->renderImage(1);
  // x = -2 at distance 10 is 384 - 384 * 2 / 4.33 = 207 on screen.
  EXPECT_TRUE(near(at(img, 207, 512), kBlue)) << str(at(img, 207, 512));
}

struct FaceCase {
  const char* what;
  Vec3 position, scale;
  Material::Shader shader;
  Rgba32 centre;  // the pixel at the middle of the screen
};

TEST_F(MeshCullingTest, LeavingOutHiddenFacesKeepsThePicture) {
  // A lit white face towards the camera (normal -z) shows at 0.45 + 0.55 * 0.505 of white;
  // the face behind it (normal +z) would show at 0.45.
  const FaceCase cases[] = {
      {"a lit box ahead shows its near face", {0, 0, 10}, {2, 2, 2}, Material::Shader::Lit, {186, 186, 186}},
      {"mirrored, it still shows its near face", {0, 0, 10}, {-2, 2, 2}, Material::Shader::Lit, {186, 186, 186}},
      {"a camera inside a box sees its inside", {0, 0, 0}, {50, 50, 50}, Material::Shader::Unlit, {255, 255, 255}},
      {"a box the near plane cuts shows its inside", {0, 0, 1.2f}, {2, 2, 2}, Material::Shader::Unlit,
       {255, 255, 255}},
  };
  raceCamera({0, 0, 0.2f});
  for (const FaceCase& c : cases) {
    MeshRenderer* m = box(c.position, c.scale, {1, 1, 1});
    m->ownMaterial().shader = c.shader;
    engine.step();
    Image img = rs->renderImage(1);
    ASSERT_FALSE(img.empty());
    EXPECT_TRUE(near(at(img, 384, 512), c.centre, 4)) << c.what << ": " << str(at(img, 384, 512));
    engine.world().destroy(&m->node());
    engine.step();
  }
}

}  // namespace
}  // namespace vr::test
