// Ray casts: layer masks, the trigger switch, the maximum length, what a hit reports, and
// volumes that follow their nodes (scale, activity, enabling).
#include <gtest/gtest.h>

#include "tests/platform/physics/physics_test_support.h"

namespace vr::phystest {
namespace {

class RaycastTest : public PhysicsTest {
 protected:
  // Ground slab with its top at y 0.5; a trigger box at z 5 and a solid enemy sphere at z 10,
  // both at height 2; the enemy's volume sits on a child of the node carrying its body.
  void SetUp() override {
    PhysicsTest::SetUp();
    // Rays ignore the layer matrix: Default and Enemy ignore each other here.
    Layers::setCollides(0, Layers::nameToLayer("Enemy"), false);
    box(node("Ground", {0, 0, 0}, "Ground"), {40, 1, 40});
    box(node("Gate", {0, 2, 5}), {1, 1, 1}, true);
    SceneNode* enemy = node("Enemy", {0, 2, 10}, "Enemy");
    enemy->addComponent<RigidBody>()->isKinematic = true;
    sphere(node("EnemyShell", {0, 2, 10}, "Enemy", enemy), 0.5f);
    steps(1);
  }
};

struct RayCase {
  const char* name;
  Vec3 origin;
  Vec3 direction;
  float maxDistance;
  const char* layers;  // empty: every layer
  QueryTriggers triggers;
  const char* hitNode;  // nullptr: no hit
  float distance;
};

TEST_F(RaycastTest, MasksTriggersAndLength) {
  const auto incl = QueryTriggers::Include, ign = QueryTriggers::Ignore;
  const RayCase cases[] = {
      {"ground below", {0, 2, 0}, {0, -1, 0}, 10, "", ign, "Ground", 1.5f},
      {"ground just out of reach", {0, 2, 0}, {0, -1, 0}, 1.4f, "", ign, nullptr, 0},
      {"ground masked out", {0, 2, 0}, {0, -1, 0}, 10, "Enemy", ign, nullptr, 0},
      {"unnormalised direction", {0, 2, 0}, {0, -7, 0}, 10, "Ground", ign, "Ground", 1.5f},
      {"trigger included", {0, 2, 0}, {0, 0, 1}, 50, "", incl, "Gate", 4.5f},
      {"trigger ignored", {0, 2, 0}, {0, 0, 1}, 50, "", ign, "EnemyShell", 9.5f},
      {"enemy only", {0, 2, 0}, {0, 0, 1}, 50, "Enemy", incl, "EnemyShell", 9.5f},
      {"enemy beyond length", {0, 2, 0}, {0, 0, 1}, 9.4f, "Enemy", incl, nullptr, 0},
      {"endless ray", {0, 2, 0}, {0, 0, 1}, Physics::kInfinity, "Enemy", incl, "EnemyShell", 9.5f},
      {"starting inside the trigger", {0, 2, 5}, {0, 0, 1}, 50, "", incl, "EnemyShell", 4.5f},
      {"starting inside the enemy", {0, 2, 10}, {0, 0, 1}, 50, "", incl, nullptr, 0},
      {"zero direction", {0, 2, 0}, {0, 0, 0}, 50, "", incl, nullptr, 0},
  };
  for (const RayCase& c : cases) {
    SCOPED_TRACE(c.name);
    uint32_t mask = *c.layers ? Layers::maskOf(c.layers) : Physics::kAllLayers;
    RaycastHit hit;
    bool got = Physics::raycast(c.origin, c.direction, hit, c.maxDistance, mask, c.triggers);
    EXPECT_EQ(got, c.hitNode != nullptr);
    EXPECT_EQ(Physics::raycast(c.origin, c.direction, c.maxDistance, mask, c.triggers), got);
    if (!got || !c.hitNode) continue;
    ASSERT_TRUE(hit.node);
    EXPECT_EQ(hit.node->name(), c.hitNode);
    EXPECT_NEAR(hit.distance, c.distance, 2e-3f);
    expectNear(hit.point, c.origin + c.direction.normalized() * c.distance, 2e-3f);
  }
}

TEST_F(RaycastTest, HitReportsNormalVolumeAndAttachedBody) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 2, 0}, {0, 0, 1}, hit, 50, Layers::maskOf("Enemy")));
  expectNear(hit.normal, {0, 0, -1}, 1e-3f);
  ASSERT_TRUE(hit.volume);
  EXPECT_EQ(hit.volume->shape(), Volume::Shape::Sphere);
  ASSERT_TRUE(hit.rigidBody);
  EXPECT_EQ(hit.rigidBody->node().name(), "Enemy");

  ASSERT_TRUE(Physics::raycast({0, 2, 0}, {0, -1, 0}, hit, 10));
  expectNear(hit.normal, {0, 1, 0}, 1e-3f);
  EXPECT_FALSE(hit.rigidBody);
}

TEST_F(RaycastTest, CastAllListsEveryVolumeNearestFirst) {
  std::vector<RaycastHit> hits;
  ASSERT_EQ(Physics::raycastAll({0, 2, -1}, {0, 0, 1}, hits, 50), 2);
  EXPECT_EQ(hits[0].node->name(), "Gate");
  EXPECT_EQ(hits[1].node->name(), "EnemyShell");
  EXPECT_NEAR(hits[0].distance, 5.5f, 2e-3f);
  EXPECT_NEAR(hits[1].distance, 10.5f, 2e-3f);
  EXPECT_EQ(Physics::raycastAll({0, 2, -1}, {0, 0, 1}, hits, 50, Physics::kAllLayers, QueryTriggers::Ignore), 1);
}

TEST_F(RaycastTest, VolumesFollowTheirNodesScaleAndActivity) {
  SceneNode* shell = world().findByName("EnemyShell");
  SceneNode* enemy = world().findByName("Enemy");
  const uint32_t mask = Layers::maskOf("Enemy");
  RaycastHit hit;

  enemy->setLocalScale({2, 2, 2});  // the child's sphere grows to radius 1
  enemy->setPosition({0, 2, 12});
  steps(1);
  ASSERT_TRUE(Physics::raycast({0, 2, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_NEAR(hit.distance, 11.0f, 2e-3f);

  // Moved since the last step: seen after syncTransforms without waiting for the step.
  enemy->setPosition({0, 2, 20});
  Physics::syncTransforms();
  ASSERT_TRUE(Physics::raycast({0, 2, 0}, {0, 0, 1}, hit, 50, mask));
  EXPECT_NEAR(hit.distance, 19.0f, 2e-3f);

  shell->getComponent<SphereVolume>()->setEnabled(false);
  EXPECT_FALSE(Physics::raycast({0, 2, 0}, {0, 0, 1}, 50, mask));
  shell->getComponent<SphereVolume>()->setEnabled(true);
  EXPECT_TRUE(Physics::raycast({0, 2, 0}, {0, 0, 1}, 50, mask));
  enemy->setActive(false);
  EXPECT_FALSE(Physics::raycast({0, 2, 0}, {0, 0, 1}, 50, mask));
}

TEST_F(RaycastTest, CapsuleStandsAlongLocalY) {
  SceneNode* car = node("Car", {5, 0, 0}, "Player");
  carCapsule(car);  // from y 0.01 to 2.51 at radius 0.31
  steps(1);
  const uint32_t mask = Layers::maskOf("Player");
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({5, 5, 0}, {0, -1, 0}, hit, 10, mask));
  EXPECT_NEAR(hit.point.y, 2.51f, 2e-3f);
  ASSERT_TRUE(Physics::raycast({0, 1.26f, 0}, {1, 0, 0}, hit, 10, mask));
  EXPECT_NEAR(hit.point.x, 5 - 0.31f, 2e-3f);
  // Lying on its side, the capsule is long along world x.
  car->setEulerAngles({0, 0, 90});
  car->setPosition({5, 1, 0});
  car->getComponent<CapsuleVolume>()->center = Vec3();
  steps(1);
  ASSERT_TRUE(Physics::raycast({0, 1, 0}, {1, 0, 0}, hit, 10, mask));
  EXPECT_NEAR(hit.point.x, 5 - 1.25f, 2e-3f);
}

TEST(PhysicsWithoutScene, EveryQueryMisses) {
  EngineConfig cfg;
  cfg.installDefaultSystems = false;
  Engine e(cfg);
  SceneNode* n = e.world().createNode("Box");
  n->addComponent<BoxVolume>();
  e.step();
  EXPECT_FALSE(Physics::available());
  std::vector<RaycastHit> hits(3);
  EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}));
  EXPECT_EQ(Physics::raycastAll({0, 5, 0}, {0, -1, 0}, hits), 0);
  EXPECT_TRUE(hits.empty());
}

}  // namespace
}  // namespace vr::phystest
