// Contact reports and destruction in the same frame: a report never reaches a node destroyed
// earlier in the frame, nor names one as the other side.
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/physics/physics_test_support.h"

namespace vr::phystest {
namespace {

// Runs `act` in its onUpdate: before the physics step of the same frame.
class BeforePhysics : public Behaviour {
  VR_TYPE(BeforePhysics, Behaviour)
 public:
  std::function<void()> act;

 protected:
  void onUpdate() override {
    if (act) std::exchange(act, nullptr)();
  }
};

class ContactAfterDestroyTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    car = node("Car", {0, 0, 0}, "Player");
    carCapsule(car);
    carLog = log(car);
    hazard = node("Hazard", {0, 1, 4}, "PlayerWalls");
    box(hazard, {1, 1, 1}, true);
    hazardLog = log(hazard);
    timer = world().createNode("Timer")->addComponent<BeforePhysics>();
    steps(2);  // apart; the timer has started
  }
  SceneNode* car = nullptr;
  SceneNode* hazard = nullptr;
  ContactLog* carLog = nullptr;
  ContactLog* hazardLog = nullptr;
  BeforePhysics* timer = nullptr;
};

struct DestroyCase {
  const char* label;
  bool destroyCar;   // else the hazard
  bool onlyVolume;   // the volume component, not the node
};
void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.label; }

class ContactAfterDestroyCaseTest : public ContactAfterDestroyTest,
                                    public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(ContactAfterDestroyCaseTest, PairWithASideDestroyedEarlierInTheFrameIsNotReported) {
  const DestroyCase& c = GetParam();
  SceneNode* victim = c.destroyCar ? car : hazard;
  timer->act = [&] {
    if (c.onlyVolume)
      world().destroyComponent(victim->getComponent<Volume>());
    else
      world().destroy(victim);
  };
  hazard->setPosition({0, 1, 0});  // touches in this very step
  steps(1);
  EXPECT_TRUE(c.destroyCar || carLog->reports.empty());
  EXPECT_TRUE(!c.destroyCar || hazardLog->reports.empty());
  if (c.onlyVolume) {
    // The nodes stay; the pair is gone for good.
    EXPECT_TRUE(carLog->reports.empty());
    EXPECT_TRUE(hazardLog->reports.empty());
    steps(3);
    EXPECT_TRUE(carLog->reports.empty());
    EXPECT_TRUE(hazardLog->reports.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, ContactAfterDestroyCaseTest,
                         ::testing::Values(DestroyCase{"CarNode", true, false}, DestroyCase{"HazardNode", false, false},
                                           DestroyCase{"CarVolume", true, true},
                                           DestroyCase{"HazardVolume", false, true}),
                         [](const ::testing::TestParamInfo<DestroyCase>& info) { return std::string(info.param.label); });

TEST_F(ContactAfterDestroyTest, NodeDestroyedByAnEarlierReportHearsNoLaterPair) {
  // The car touches two hazards in one step and leaves the race at its first report: only the
  // first pair is reported, to both of its sides.
  SceneNode* second = node("Second", {5, 1, 4}, "PlayerWalls");
  box(second, {1, 1, 1}, true);
  ContactLog* secondLog = log(second);
  steps(1);
  // The car's log goes with the car, so count its reports here.
  size_t carReports = 0;
  carLog->react = [this, &carReports](ContactLog&, const Contact&) {
    ++carReports;
    world().destroy(car);
  };
  NodeRef carRef = car->ref();
  hazard->setPosition({0, 1, 0.7f});  // each touches the car, not the other
  second->setPosition({0, 1, -0.7f});
  steps(1);
  EXPECT_FALSE(carRef);
  EXPECT_EQ(carReports, 1u) << "car";
  EXPECT_EQ(hazardLog->reports.size() + secondLog->reports.size(), 1u);
}

}  // namespace
}  // namespace vr::phystest
