// The shipped car template: what the car's code relies on is wired, the contact volume has the
// reference shape, and its animations move the body and hand it back at rest.
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "tests/race/car/car_fixture.h"

namespace {

TEST_F(CarTest, TheTemplateWiresTheCarAndItsReferenceCapsule) {
  EXPECT_EQ(carNode->name(), "Player");
  EXPECT_EQ(carNode->layer(), vr::Layers::nameToLayer("Player"));
  ASSERT_NE(car->rb.get(), nullptr);
  EXPECT_TRUE(car->rb->isKinematic);
  auto* capsule = dynamic_cast<vr::CapsuleVolume*>(car->theCollider.get());
  ASSERT_NE(capsule, nullptr);
  EXPECT_FALSE(capsule->isTrigger);
  EXPECT_FLOAT_EQ(capsule->height, clJumper::cDefaultColliderHeight);
  EXPECT_EQ(capsule->center, clJumper::cDefaultColliderCenter);
  EXPECT_FLOAT_EQ(capsule->radius, clJumper::cDefaultColliderRadius);
  EXPECT_TRUE(car->theMesh && car->avatarRoot && car->brakeLights && car->animator);
  ASSERT_EQ(car->wheels.size(), 4u);
  for (const vr::NodeRef& w : car->wheels) EXPECT_TRUE(w);
  EXPECT_EQ(car->layerWalls, vr::Layers::nameToLayer("PlayerWalls"));
  EXPECT_EQ(car->layerMaskGround, vr::Layers::maskOf("Ground"));
}

TEST_F(CarTest, TheCrashDipsTheNoseAndTheFinishHopsThenTheBodyRestsAgain) {
  struct Case {
    const char* trigger;
    float peakTime;
    float minTilt;  // degrees at the peak
    float minLift;
  };
  const Case cases[] = {
      {clJumper::cANIM_PARAM_TRIGGER_CAR_CRASH, 0.06f, 3, 0.05f},
      {clJumper::cANIM_PARAM_TRIGGER_CAR_FINISH_LINE, 0.28f, 2, 0.4f},
  };
  vr::Animator* a = car->animator.get();
  vr::SceneNode& body = a->node();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    car->SetAnimatorTrigger(c.trigger);
    a->advance(c.peakTime);
    EXPECT_GT(vr::Quat::angle(body.localRotation(), vr::Quat::identity()), c.minTilt);
    EXPECT_GT(body.localPosition().y, c.minLift);
    // It never turns on the spot: the nose keeps pointing down the road.
    for (int i = 0; i < 10; ++i) {
      const vr::Vec3 f = body.forward();
      EXPECT_LT(std::fabs(std::atan2(f.x, f.z)), 0.01f);
      a->advance(0.05f);
    }
    a->advance(0.5f);
    EXPECT_LT(vr::Quat::angle(body.localRotation(), vr::Quat::identity()), 0.01f);
    EXPECT_LT(body.localPosition().y, 0.03f);
  }
  // Setting a trigger puts the body back at rest at once.
  car->SetAnimatorTrigger(clJumper::cANIM_PARAM_TRIGGER_CAR_CRASH);
  a->advance(0.1f);
  car->SetAnimatorTrigger(clJumper::cANIM_PARAM_TRIGGER_CAR_IDLE);
  EXPECT_EQ(body.localPosition(), vr::Vec3(0, 0, 0));
  EXPECT_FALSE(a->isTriggerSet(clJumper::cANIM_PARAM_TRIGGER_CAR_CRASH));
  EXPECT_TRUE(a->isTriggerSet(clJumper::cANIM_PARAM_TRIGGER_CAR_IDLE));
}

}  // namespace
