// Contact-enter reports: once per entering pair, to both sides, again after leaving; layer
// pairs that ignore each other stay silent; destruction inside a callback is harmless.
#include <gtest/gtest.h>

#include "platform/loop/time.h"
#include "tests/platform/physics/physics_test_support.h"

namespace vr::phystest {
namespace {

class ContactReportsTest : public PhysicsTest {
 protected:
  // A car capsule at the origin and a hazard trigger box that slides through it along z.
  void SetUp() override {
    PhysicsTest::SetUp();
    car = node("Car", {0, 0, 0}, "Player");
    carCapsule(car);
    carLog = log(car);
    hazard = node("Hazard", {0, 1, 4}, "PlayerWalls");
    box(hazard, {1, 1, 1}, true);
    hazardLog = log(hazard);
  }
  // Moves the hazard from z to z + dz in `n` frames.
  void slide(float dz, int n) {
    for (int i = 0; i < n; ++i) {
      hazard->setPosition(hazard->position() + Vec3(0, 0, dz / float(n)));
      engine.step();
    }
  }
  SceneNode* car = nullptr;
  SceneNode* hazard = nullptr;
  ContactLog* carLog = nullptr;
  ContactLog* hazardLog = nullptr;
};

TEST_F(ContactReportsTest, TriggerThroughCapsuleReportsOnceToBothSidesAndAgainOnReentry) {
  slide(-8, 80);  // through the car and out the other side, 0.1 per frame
  ASSERT_EQ(carLog->reports.size(), 1u);
  ASSERT_EQ(hazardLog->reports.size(), 1u);
  EXPECT_TRUE(carLog->reports[0].trigger);
  EXPECT_EQ(carLog->reports[0].other, "Hazard");
  EXPECT_TRUE(carLog->reports[0].otherIsTrigger);
  EXPECT_TRUE(hazardLog->reports[0].trigger);
  EXPECT_EQ(hazardLog->reports[0].other, "Car");
  EXPECT_FALSE(hazardLog->reports[0].otherIsTrigger);

  slide(8, 80);  // back through
  EXPECT_EQ(carLog->reports.size(), 2u);
  EXPECT_EQ(hazardLog->reports.size(), 2u);
}

TEST_F(ContactReportsTest, LeavingIsSeenAtOnceSoAShortExitStillReenters) {
  hazard->setPosition({0, 1, 0});
  steps(120);  // both stand still (and sleep) inside each other: no second report
  ASSERT_EQ(carLog->reports.size(), 1u);
  // One frame out of reach, then straight back: both entries are reported.
  hazard->setPosition({0, 1, 3});
  steps(1);
  hazard->setPosition({0, 1, 0});
  steps(1);
  EXPECT_EQ(carLog->reports.size(), 2u);
  EXPECT_EQ(hazardLog->reports.size(), 2u);
}

TEST_F(ContactReportsTest, DisabledVolumeOrInactiveNodeTakesNoPartAndReportsAgainWhenBack) {
  hazard->setPosition({0, 1, 0});
  car->getComponent<CapsuleVolume>()->setEnabled(false);
  steps(3);
  EXPECT_TRUE(carLog->reports.empty());
  car->getComponent<CapsuleVolume>()->setEnabled(true);
  steps(2);
  EXPECT_EQ(carLog->reports.size(), 1u);

  hazard->setActive(false);
  steps(2);
  hazard->setActive(true);
  steps(2);
  EXPECT_EQ(carLog->reports.size(), 2u);
  EXPECT_EQ(hazardLog->reports.size(), 2u);
}

TEST_F(ContactReportsTest, TwoSolidsReportCollisionWithNormalsPointingAtEachReceiver) {
  hazard->getComponent<BoxVolume>()->isTrigger = false;
  hazard->setPosition({0, 1, 0.7f});  // overlaps the capsule's +z side
  steps(2);
  ASSERT_EQ(carLog->reports.size(), 1u);
  ASSERT_EQ(hazardLog->reports.size(), 1u);
  EXPECT_FALSE(carLog->reports[0].trigger);
  EXPECT_FALSE(hazardLog->reports[0].trigger);
  // From the other volume towards the receiver.
  EXPECT_LT(carLog->reports[0].normal.z, -0.9f);
  EXPECT_GT(hazardLog->reports[0].normal.z, 0.9f);
  // Staying in contact does not report again.
  steps(10);
  EXPECT_EQ(carLog->reports.size(), 1u);
}

struct LayerCase {
  const char* a;
  const char* b;
  bool bIsTrigger;
  bool reports;
};

TEST_F(ContactReportsTest, IgnoredLayerPairsNeverReport) {
  Layers::setCollides(Layers::nameToLayer("Player"), Layers::nameToLayer("Enemy"), false);
  Layers::setCollides(Layers::nameToLayer("Enemy"), Layers::nameToLayer("Enemy"), false);
  const LayerCase cases[] = {
      {"Player", "Enemy", true, false},  {"Enemy", "Player", false, false},
      {"Enemy", "Enemy", true, false},   {"Player", "Ground", true, true},
      {"Player", "Player", false, true}, {"Enemy", "Ground", false, true},
  };
  int i = 0;
  std::vector<std::pair<ContactLog*, ContactLog*>> logs;
  for (const LayerCase& c : cases) {
    // Each pair far from the others.
    Vec3 at{100.0f * float(++i), 0, 0};
    SceneNode* a = node(std::string("A") + c.a, at, c.a);
    sphere(a, 0.5f);
    SceneNode* b = node(std::string("B") + c.b, at + Vec3(0.5f, 0, 0), c.b);
    box(b, {1, 1, 1}, c.bIsTrigger);
    logs.push_back({log(a), log(b)});
  }
  steps(5);
  for (size_t k = 0; k < logs.size(); ++k) {
    SCOPED_TRACE(std::string(cases[k].a) + " vs " + cases[k].b);
    EXPECT_EQ(logs[k].first->reports.size(), cases[k].reports ? 1u : 0u);
    EXPECT_EQ(logs[k].second->reports.size(), cases[k].reports ? 1u : 0u);
  }
}

TEST_F(ContactReportsTest, MovingIntoAnIgnoredLayerSilencesThePair) {
  Layers::setCollides(Layers::nameToLayer("Player"), Layers::nameToLayer("Enemy"), false);
  hazard->setLayer(Layers::nameToLayer("Enemy"));
  hazard->setPosition({0, 1, 0});
  steps(3);
  EXPECT_TRUE(carLog->reports.empty());
  hazard->setLayer(Layers::nameToLayer("PlayerWalls"));
  steps(2);
  EXPECT_EQ(carLog->reports.size(), 1u);
}

TEST_F(ContactReportsTest, NodeDestroyedInItsOwnCallbackIsHarmless) {
  // The hazard destroys itself when it touches the car; the car still hears of it.
  hazardLog->react = [](ContactLog& self, const Contact&) { self.node().world().destroy(&self.node()); };
  NodeRef hazardRef = hazard->ref();
  hazard->setPosition({0, 1, 0});
  steps(1);
  EXPECT_FALSE(hazardRef);
  EXPECT_EQ(carLog->reports.size(), 1u);
  steps(5);
  EXPECT_EQ(carLog->reports.size(), 1u);
  EXPECT_FALSE(Physics::raycast({0, 1, 3}, {0, 0, -1}, 2.5f, Layers::maskOf("PlayerWalls")));
}

TEST_F(ContactReportsTest, OtherNodeDestroyedAtOnceInACallbackIsSkipped) {
  // The car removes the hazard immediately from inside its own report.
  carLog->react = [this](ContactLog&, const Contact& c) {
    if (SceneNode* other = c.other.get()) world().destroyImmediate(other);
  };
  hazard->setPosition({0, 1, 0});
  steps(1);
  EXPECT_EQ(carLog->reports.size(), 1u);
  EXPECT_EQ(world().findByName("Hazard"), nullptr);
  steps(3);
  EXPECT_EQ(carLog->reports.size(), 1u);
}

TEST_F(ContactReportsTest, FrozenTimeReportsNothingUntilTimeResumes) {
  Time::setTimeScale(0);
  hazard->setPosition({0, 1, 0});
  steps(3);
  EXPECT_TRUE(carLog->reports.empty());
  // Ray casts still see where the hazard is now.
  EXPECT_TRUE(Physics::raycast({0, 1, 3}, {0, 0, -1}, 3.0f, Layers::maskOf("PlayerWalls")));
  Time::setTimeScale(1);
  steps(1);
  EXPECT_EQ(carLog->reports.size(), 1u);
  EXPECT_EQ(hazardLog->reports.size(), 1u);
}

TEST_F(ContactReportsTest, ReportsReachTheBodyNodeOfAChildVolume) {
  // A body on the car node with its contact volume on a child node.
  SceneNode* bot = node("Bot", {0, 0, -20}, "Enemy");
  bot->addComponent<RigidBody>()->isKinematic = true;
  ContactLog* botLog = log(bot);
  SceneNode* shell = node("Shell", {0, 0, -20}, "Enemy", bot);
  carCapsule(shell, true);
  ContactLog* shellLog = log(shell);
  hazard->setPosition({0, 1, -20});
  steps(2);
  EXPECT_EQ(shellLog->reports.size(), 1u);
  EXPECT_EQ(botLog->reports.size(), 1u);
  // Volumes of one body never report each other.
  sphere(bot, 0.3f);  // overlaps the shell, not the hazard
  steps(3);
  EXPECT_EQ(shellLog->reports.size(), 1u);
  EXPECT_EQ(botLog->reports.size(), 1u);
}

}  // namespace
}  // namespace vr::phystest
