// The car's start of the race and its driving: taking its place, riding the stage's cursor,
// the speed easing with its snap, coasting, steering between the edge markers, wheels and
// brake lights.
#include <cmath>
#include <functional>
#include <vector>

#include "tests/race/car/car_fixture.h"

namespace {

// The car stays in INIT for as long as the director is not idle. Once it is, a single frame sets
// the place, scale, speed limits, track limits, brake lights and camera mode together. The markers
// and stage speeds are therefore set before the first frame, because the car copies them at that
// moment.
TEST_F(CarTest, TakesItsPlaceWhenTheDirectorIsIdleAndWaitsForTheRace) {
  auto* counter = camera->addComponent<cartest::MessageCounter>();
  // The observer is registered before any frame runs, so the message posted when the car takes its
  // place is counted, and a second post would show as 2.
  clNotificationCenter::AddObserver(counter, "NTF_SPRING_IN_SUB_MAIN");
  rightEdge->setLocalPosition({-3.1f, 0, 0});  // swapped markers are put in order
  leftEdge->setLocalPosition({2.5f, 0, 0});
  stage->gp.playerMinSpeed = 0.6f;
  stage->gp.playerMaxSpeed = 1.2f;

  frames(3);
  EXPECT_EQ(car->currentState, State::INIT);  // the director is still building
  maestro->currentState = clMaestro::STATE_IDLE;
  frames(1);
  EXPECT_EQ(car->currentState, State::IDLE);
  EXPECT_EQ(carNode->position(), vr::Vec3(0, 0, 5));
  EXPECT_EQ(clJumper::staticPlayerPosition, vr::Vec3(0, 0, 5));
  EXPECT_EQ(car->avatarRoot->localScale(), vr::Vec3(1.1f, 1.1f, 1.1f));
  EXPECT_FLOAT_EQ(car->minSpeed, 0.6f);
  EXPECT_FLOAT_EQ(car->maxSpeed, 1.2f);
  EXPECT_FLOAT_EQ(car->trackMinX, -3.1f);
  EXPECT_FLOAT_EQ(car->trackMaxX, 2.5f);
  // The middle is the average of the ordered limits: (-3.1 + 2.5) / 2 = -0.3.
  EXPECT_FLOAT_EQ(car->trackMiddleX, -0.3f);
  EXPECT_TRUE(car->brakeLights->activeSelf());
  EXPECT_EQ(raceCamera->currentState, clMainCamera::eState::PUPPET);
  EXPECT_EQ(counter->springIn, 1);

  // The car leaves IDLE by itself, but nothing has made the race live, so it must stop at the
  // waiting state with the stage still stopped.
  frames(30);
  EXPECT_EQ(car->currentState, State::WAIT_FOR_GAME_IS_LIVE);
  EXPECT_EQ(stage->currentState, clVideoStage::eState::STOPPED);
}

TEST_F(CarTest, GoingLiveStartsTheStageAndTheCursorCarriesTheCar) {
  vr::SceneNode* respawn = world().createNode("Respawn");
  respawn->setPosition({0, 0, 6});
  maestro->respawnPointsList = {respawn};
  cursor->setPosition({0, 0, 1});
  toRun();
  EXPECT_EQ(stage->currentState, clVideoStage::eState::PLAYING);
  EXPECT_EQ(car->lastCheckPoint.get(), respawn);  // the nearest point behind z 5 + 2
  ASSERT_EQ(carNode->parent(), cursor);
  EXPECT_EQ(carNode->position(), vr::Vec3(0, 0, 5));  // the world pose is kept

  // The car was attached at z 5 to a cursor at z 1, so it rides 4 units ahead: 31 + 4 = 35. The
  // static position must follow in the same frame.
  cursor->setPosition({0, 0, 31});
  frames(1);
  EXPECT_EQ(carNode->position(), vr::Vec3(0, 0, 35));
  EXPECT_EQ(clJumper::staticPlayerPosition, vr::Vec3(0, 0, 35));
}

// Each held frame closes a tenth of the gap to full speed, so from 0.7 the speed after n frames is
// 1 - 0.3 * 0.9^n: 0.73, 0.757, 0.7813 and, on the eleventh, 0.9059. The twelfth would give about
// 0.9153, but the snap puts it on the limit.
TEST_F(CarTest, HoldingClimbsToFullSpeedAndSnapsOnTheTwelfthFrame) {
  toRun();
  car->speed = 0.7f;
  const vr::Vec3 before = carNode->position();
  press({384, 300});
  std::vector<float> speeds;
  for (int i = 0; i < 12; ++i) {
    frames(1);
    speeds.push_back(car->speed);
    EXPECT_FLOAT_EQ(stage->playhead.playbackSpeed, car->speed) << "frame " << i + 1;
  }
  EXPECT_NEAR(speeds[0], 0.73f, 1e-4f);
  EXPECT_NEAR(speeds[1], 0.757f, 1e-4f);
  EXPECT_NEAR(speeds[2], 0.7813f, 1e-4f);
  EXPECT_NEAR(speeds[10], 0.9059f, 1e-4f);
  // Compared exactly, since the snap assigns the limit itself where easing alone would only
  // approach it.
  EXPECT_EQ(speeds[11], 1.0f);
  EXPECT_EQ(carNode->position(), before);  // a finger that does not move does not steer
  EXPECT_FALSE(car->brakeLights->activeSelf());

  // At full speed the stage is not told again.
  stage->playhead.playbackSpeed = 0.5f;
  // The 0.5 planted by hand survives only if no frame writes the playback speed while the finger
  // is still down.
  frames(3);
  EXPECT_FLOAT_EQ(stage->playhead.playbackSpeed, 0.5f);
}

TEST_F(CarTest, LiftingEasesTowardsCoastingSpeedWithoutSnapping) {
  toRun();
  car->speed = 1.0f;
  press({384, 300});
  frames(2);
  release();
  frames(1);
  // A tenth of the gap down to the coasting speed of 0.7 is lost in the first frame: 1.0 - 0.1 *
  // 0.3 = 0.97.
  EXPECT_NEAR(car->speed, 0.97f, 1e-5f);
  EXPECT_TRUE(car->brakeLights->activeSelf());
  EXPECT_TRUE(raceCamera->processFocus);  // the focus fade starts on the frame of the release
  float previous = car->speed;
  // The gap shrinks by a tenth a frame and never snaps shut, so even after 60 frames the speed is
  // strictly falling and strictly above the minimum.
  for (int i = 0; i < 60; ++i) {
    frames(1);
    EXPECT_LT(car->speed, previous);
    EXPECT_GT(car->speed, car->minSpeed);
    EXPECT_FLOAT_EQ(stage->playhead.playbackSpeed, car->speed);
    previous = car->speed;
  }
}

TEST_F(CarTest, SteeringFollowsTheDragAtMostSixTenthsPerFrameAndStopsAtTheMarkers) {
  struct Case {
    const char* name;
    float startX;
    float dragPixels;
    float expectedX;
  };
  // A pixel is worth 0.016 units: 10 pixels give 0.16, while 100 would give 1.6 and are cut to
  // 0.6. From 2.6, 30 pixels would reach 3.08, so the car is held at 2.9.
  const Case cases[] = {
      {"ten pixels right", 0, 10, 0.16f},
      {"a hundred pixels is capped", 0, 100, 0.6f},
      {"a hundred pixels left is capped", 1, -100, 0.4f},
      {"past the right marker", 2.6f, 30, 2.9f},
      {"past the left marker", -2.7f, -30, -2.9f},
  };
  toRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vr::Vec3 p = carNode->position();
    carNode->setPosition({c.startX, p.y, p.z});
    press({300, 300});
    frames(1);  // the press begins: no movement yet
    EXPECT_FLOAT_EQ(carNode->position().x, c.startX);
    moveTo({300 + c.dragPixels, 300});
    frames(1);
    EXPECT_NEAR(carNode->position().x, c.expectedX, 1e-5f);
    EXPECT_FLOAT_EQ(carNode->position().z, p.z);
    // Lifting ends the drag, so the next case's press starts from its own point instead of
    // steering by the jump between the two.
    release();
    frames(1);
  }
}

TEST_F(CarTest, KeysAndPadsDriveAsAFingerDragsUpToTheMarkers) {
  struct Case {
    const char* name;
    std::function<void(vr::Input&, bool)> hold;  // presses (true) or lets go (false)
    float perFrame;                               // world units a frame after the first
  };
  // A full key or pad press moves 0.096 a frame, as much as a six-pixel drag, and the half-way
  // stick moves half of that.
  const Case cases[] = {
      {"right arrow", [](vr::Input& i, bool d) { i.pushKey(vr::Key::Right, d); }, 0.096f},
      {"A steers left", [](vr::Input& i, bool d) { i.pushKey(vr::Key::A, d); }, -0.096f},
      {"d-pad right", [](vr::Input& i, bool d) { i.pushPadButton(vr::PadButton::DPadRight, d); }, 0.096f},
      {"stick half way past its dead zone",
       [](vr::Input& i, bool d) { i.pushPadAxis(vr::PadAxis::LeftX, d ? 0.625f : 0.f); }, 0.048f},
      {"Up holds without steering", [](vr::Input& i, bool d) { i.pushKey(vr::Key::Up, d); }, 0.f},
      {"the right trigger holds", [](vr::Input& i, bool d) { i.pushPadAxis(vr::PadAxis::TriggerRight, d ? 1.f : 0.f); },
       0.f},
  };
  toRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vr::Vec3 p = carNode->position();
    carNode->setPosition({0, p.y, p.z});
    // The previous case ended near full speed, so the speed is put back to make the climb visible.
    car->speed = car->minSpeed;
    c.hold(vr::Input::get(), true);
    frames(1);  // the press begins: no movement yet
    EXPECT_FLOAT_EQ(carNode->position().x, 0);
    frames(1);
    EXPECT_NEAR(carNode->position().x, c.perFrame, 1e-5f);
    EXPECT_GT(car->speed, car->minSpeed);  // held: speeding up as under a finger
    // Long enough for the slowest steering case too: 61 moving frames at 0.048 make 2.928, just
    // past the 2.9 limit.
    frames(60);
    const float edge = c.perFrame > 0 ? 2.9f : c.perFrame < 0 ? -2.9f : 0.f;
    EXPECT_NEAR(carNode->position().x, edge, 1e-5f);
    EXPECT_EQ(car->speed, car->maxSpeed);
    c.hold(vr::Input::get(), false);
    frames(2);
    EXPECT_LT(car->speed, car->maxSpeed);
  }
}

TEST_F(CarTest, WheelsSpinInWorldSpaceAtSevenHundredTwentyDegreesPerSecond) {
  toRun();
  // The wheels have already turned on the way to RUN, so the angle is zeroed to make the sums
  // below start from a known value.
  car->wheelsRotaTionAcc = 0;
  frames(15);  // a quarter second: 180 degrees
  EXPECT_NEAR(car->wheelsRotaTionAcc, 180.f, 0.01f);
  ASSERT_EQ(car->wheels.size(), 4u);
  for (const vr::NodeRef& w : car->wheels)
    EXPECT_LT(vr::Quat::angle(w->rotation(), vr::Quat::euler(car->wheelsRotaTionAcc, 0, 0)), 0.01f);
  // At 12 degrees a frame, 16 more frames make 180 + 192 = 372, which wraps to 12.
  frames(16);  // past 360 the angle wraps
  EXPECT_NEAR(car->wheelsRotaTionAcc, 12.f, 0.05f);
}

}  // namespace
