// Rigid bodies: falling and resting, layers that let bodies pass, kinematic following,
// gravity off, velocity, drag, driving by velocity changes, sleeping, teleports, and volumes
// and bodies set up from a template.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/templates/node_template.h"
#include "tests/platform/physics/physics_test_support.h"

namespace vr::phystest {
namespace {

class RigidBodyTest : public PhysicsTest {
 protected:
  // A ground slab with its top at y 0.5 and a ball of radius 0.5 at height 5.
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = node("Ground", {0, 0, 0}, "Ground");
    box(ground, {40, 1, 40});
    groundLog = log(ground);
    ball = node("Ball", {0, 5, 0}, "Enemy");
    sphere(ball, 0.5f);
    body = ball->addComponent<RigidBody>();
    ballLog = log(ball);
  }
  SceneNode* ground = nullptr;
  SceneNode* ball = nullptr;
  RigidBody* body = nullptr;
  ContactLog* groundLog = nullptr;
  ContactLog* ballLog = nullptr;
};

TEST_F(RigidBodyTest, FallsUnderGravityAndRestsOnASolidBox) {
  steps(30);  // half a second of free fall: about 1.2 units
  EXPECT_NEAR(ball->position().y, 5 - 0.5f * 9.81f * 0.25f, 0.1f);
  EXPECT_LT(body->velocity().y, -4.0f);
  steps(150);
  EXPECT_NEAR(ball->position().y, 1.0f, 0.03f);
  EXPECT_NEAR(body->velocity().length(), 0.0f, 0.05f);
  // One landing, reported once to each side, however long it rests.
  ASSERT_EQ(ballLog->reports.size(), 1u);
  EXPECT_FALSE(ballLog->reports[0].trigger);
  EXPECT_EQ(ballLog->reports[0].other, "Ground");
  EXPECT_EQ(groundLog->count(false), 1);
  EXPECT_GT(ballLog->reports[0].normal.y, 0.9f);
}

TEST_F(RigidBodyTest, IgnoredLayersLetTheBodyFallThrough) {
  Layers::setCollides(Layers::nameToLayer("Enemy"), Layers::nameToLayer("Ground"), false);
  steps(90);
  EXPECT_LT(ball->position().y, -2.0f);
  EXPECT_TRUE(ballLog->reports.empty());
  EXPECT_TRUE(groundLog->reports.empty());
}

TEST_F(RigidBodyTest, CentreOffsetIsTheBodysCentre) {
  ball->getComponent<SphereVolume>()->center = {0, 1, 0};
  steps(180);
  // The sphere rests on the slab; the node sits one unit below its centre.
  EXPECT_NEAR(ball->position().y, 0.0f, 0.03f);
}

TEST_F(RigidBodyTest, KinematicBodyFollowsItsNodeAndPushesDynamicOnes) {
  body->isKinematic = true;
  steps(30);
  EXPECT_FLOAT_EQ(ball->position().y, 5.0f);
  ball->setPosition({3, 5, 0});
  steps(1);
  EXPECT_TRUE(Physics::raycast({3, 8, 0}, {0, -1, 0}, 3.0f, Layers::maskOf("Enemy")));
  EXPECT_FALSE(body->isSleeping());
  // Back to dynamic: it falls from where the node is.
  body->isKinematic = false;
  steps(180);
  EXPECT_NEAR(ball->position().x, 3.0f, 0.01f);
  EXPECT_NEAR(ball->position().y, 1.0f, 0.03f);
}

TEST_F(RigidBodyTest, WithoutGravityVelocityCarriesAndDragSlows) {
  body->useGravity = false;
  body->setVelocity({1, 0, 0});
  steps(60);
  expectNear(ball->position(), {1, 5, 0}, 0.02f);
  body->drag = 1.0f;
  body->setVelocity({10, 0, 0});
  steps(60);
  EXPECT_NEAR(body->velocity().x, 10 * std::exp(-1.0f), 0.05f);
}

TEST_F(RigidBodyTest, VelocityChangeEachFrameDrivesAtExactlyThatVelocity) {
  body->useGravity = false;
  steps(1);
  for (int i = 0; i < 60; ++i) {
    body->setVelocity(Vec3());
    body->addForce({0, 0, 3}, ForceMode::VelocityChange);
    engine.step();
  }
  expectNear(ball->position(), {0, 5, 3}, 0.01f);
  // A zero vector leaves it still.
  body->setVelocity(Vec3());
  body->addForce(Vec3(), ForceMode::VelocityChange);
  steps(10);
  expectNear(ball->position(), {0, 5, 3}, 0.01f);
}

TEST_F(RigidBodyTest, ForcesAndImpulsesScaleWithMass) {
  body->useGravity = false;
  body->mass = 2.0f;
  steps(1);
  body->addForce({0, 0, 4}, ForceMode::Impulse);  // 2 units per second
  EXPECT_NEAR(body->velocity().z, 2.0f, 1e-4f);
  body->setVelocity(Vec3());
  for (int i = 0; i < 60; ++i) {
    body->addForce({2, 0, 0});  // 1 unit per second squared
    engine.step();
  }
  EXPECT_NEAR(body->velocity().x, 1.0f, 0.01f);
}

TEST_F(RigidBodyTest, RestingBodySleepsAndWakesOnDemand) {
  steps(60 * 5);
  EXPECT_TRUE(body->isSleeping());
  body->wakeUp();
  EXPECT_FALSE(body->isSleeping());
  body->sleep();
  body->useGravity = false;
  ground->getComponent<BoxVolume>()->setEnabled(false);
  steps(30);  // asleep and weightless: stays put
  EXPECT_NEAR(ball->position().y, 1.0f, 0.03f);
  body->addForce({0, 5, 0}, ForceMode::VelocityChange);
  EXPECT_FALSE(body->isSleeping());
  steps(30);
  EXPECT_GT(ball->position().y, 3.0f);
}

TEST_F(RigidBodyTest, MovingTheNodeTeleportsTheBody) {
  steps(20);
  body->setPosition({10, 8, 0});
  EXPECT_TRUE(Physics::raycast({10, 10, 0}, {0, -1, 0}, 3.0f, Layers::maskOf("Enemy")));
  steps(1);
  EXPECT_NEAR(ball->position().x, 10.0f, 1e-3f);
  EXPECT_LT(ball->position().y, 8.0f);
  ball->setPosition({-10, 3, 0});  // plain node move
  steps(1);
  EXPECT_NEAR(ball->position().x, -10.0f, 1e-3f);
  EXPECT_LT(ball->position().y, 3.0f);
  EXPECT_GT(ball->position().y, 2.5f);
}

TEST_F(RigidBodyTest, DestroyingTheVolumeOrBodyMidFallIsHarmless) {
  steps(10);
  world().destroyComponent(ball->getComponent<SphereVolume>());
  steps(10);
  float y = ball->position().y;
  EXPECT_LT(y, 5.0f);  // a body without a volume still falls
  world().destroyComponent(body);
  steps(1);  // removed at the end of this frame
  y = ball->position().y;
  steps(10);
  EXPECT_FLOAT_EQ(ball->position().y, y);
  world().destroy(ball);
  steps(2);
}

TEST_F(RigidBodyTest, TemplateFieldsSetUpVolumesAndBodies) {
  TemplateStore::global().setRoot(VR_TEST_FIXTURES "/physics");
  SceneNode* bot = instantiate(NodeTemplate("Bots/Bot"), nullptr, {0, 0, 0}, Quat());
  ASSERT_NE(bot, nullptr);
  auto* capsule = bot->getComponent<CapsuleVolume>();
  ASSERT_NE(capsule, nullptr);
  EXPECT_TRUE(capsule->isTrigger);
  EXPECT_FLOAT_EQ(capsule->radius, 0.31f);
  EXPECT_FLOAT_EQ(capsule->height, 2.5f);
  expectNear(capsule->center, {0, 1.26f, 0}, 1e-6f);
  auto* rb = bot->getComponent<RigidBody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_FLOAT_EQ(rb->mass, 3.0f);
  EXPECT_FALSE(rb->useGravity);
  auto* crate = bot->find("Crate")->getComponent<BoxVolume>();
  ASSERT_NE(crate, nullptr);
  expectNear(crate->size, {2, 1, 0.5f}, 1e-6f);
  steps(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, hit, 10, Physics::kAllLayers));
  EXPECT_EQ(hit.node->name(), "Bot");
  EXPECT_NEAR(hit.point.y, 2.51f, 2e-3f);
  TemplateStore::global().setRoot("");
}

}  // namespace
}  // namespace vr::phystest
