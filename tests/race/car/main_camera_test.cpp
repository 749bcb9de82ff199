// The race camera: registration and reset, the puppet pose, the focus fade, the shake, the
// fly-by, the follow mode with its freeze and end-of-game drift, and the debug mode cycling.
#include <cmath>

#include "core/flow_links.h"
#include "tests/race/car/car_fixture.h"

namespace {

using CamState = clMainCamera::eState;

// Compares each axis by itself, so a failure names the coordinate that is off.
void expectNear(vr::Vec3 a, vr::Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class MainCameraTest : public CarTest {
 protected:
  // Fills in the pose the stage would supply. The far plane must be above zero, because the camera
  // takes a value of zero or less to mean that no pose exists yet.
  void setPuppetPose() {
    raceCamera->puppetPosition = {1, 2.4f, 30};
    raceCamera->puppetRotation = vr::Quat::euler(8.5f, 0, 0);
    raceCamera->puppetFarPlaneClip = 600;
  }
};

TEST_F(MainCameraTest, RegistersAtCreationAndResetsForANewRound) {
  EXPECT_EQ(clGameRefs::pMainCamera.script(), raceCamera);
  EXPECT_EQ(clGameRefs::pMainCamera.object(), camera);
  EXPECT_EQ(raceCamera->currentState, CamState::IDLE);

  // Everything a finished round can leave behind is disturbed first, so the reset has something to
  // undo.
  camera->setPosition({5, 5, 5});
  raceCamera->isStatic = true;
  raceCamera->lerpToEndGame = true;
  raceCamera->processFocus = true;
  blur->setEnabled(true);
  // The reset is called through the link found on the registered object, the way code that does
  // not know the camera's class reaches it.
  auto* link = shell_links::find<clRaceCameraLink>(clGameRefs::pMainCamera.object());
  ASSERT_NE(link, nullptr);
  link->ResetForNewRound();
  EXPECT_EQ(camera->position(), clMainCamera::cDEFAULT_POS);
  EXPECT_EQ(raceCamera->currentState, CamState::PUPPET);
  EXPECT_FALSE(raceCamera->isStatic || raceCamera->lerpToEndGame || raceCamera->processFocus);
  EXPECT_FALSE(blur->enabled());
}

TEST_F(MainCameraTest, APuppetTakesTheStagePoseOnlyWhileLiveAndOnceAPoseExists) {
  struct Case {
    const char* name;
    bool live;
    float farPlane;
    bool applied;
  };
  const Case cases[] = {
      {"live with a pose", true, 600, true},
      {"before the race", false, 600, false},
      {"no pose yet", true, 0, false},
      {"a negative far plane", true, -5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raceCamera->ResetForNewRound();
    // The first case leaves 600 behind and the reset is not relied on to restore it, so the far
    // plane is set again for the cases that must leave it alone.
    camera->getComponent<vr::Camera>()->farPlane = 1000;
    setPuppetPose();
    raceCamera->puppetFarPlaneClip = c.farPlane;
    clEngine::gameIsLive = c.live;
    frames(1);
    if (c.applied) {
      EXPECT_EQ(camera->position(), raceCamera->puppetPosition);
      EXPECT_LT(vr::Quat::angle(camera->rotation(), raceCamera->puppetRotation), 1e-3f);
      EXPECT_FLOAT_EQ(camera->getComponent<vr::Camera>()->farPlane, c.farPlane);
    } else {
      EXPECT_EQ(camera->position(), clMainCamera::cDEFAULT_POS);
      EXPECT_FLOAT_EQ(camera->getComponent<vr::Camera>()->farPlane, 1000);
    }
  }
}

TEST_F(MainCameraTest, DoesNothingWithoutARaceEngineOrCarOrWhenToldNotTo) {
  raceCamera->ResetForNewRound();
  setPuppetPose();
  clEngine::gameIsLive = true;
  // One condition is broken at a time and then restored, so each check fails for its own reason.
  // The engine reference is cleared last because nothing puts it back.
  raceEngine->jumper = {};
  frames(1);
  EXPECT_EQ(camera->position(), clMainCamera::cDEFAULT_POS);
  raceEngine->jumper = car;
  raceCamera->DEBUG_DONT_FOLLOW = true;
  frames(1);
  EXPECT_EQ(camera->position(), clMainCamera::cDEFAULT_POS);
  raceCamera->DEBUG_DONT_FOLLOW = false;
  clGameRefs::pEngine.mClear();
  frames(1);
  EXPECT_EQ(camera->position(), clMainCamera::cDEFAULT_POS);
}

TEST_F(MainCameraTest, AFocusFadeCompletesOnItsTwentyFifthFrame) {
  for (bool startsOn : {true, false}) {
    SCOPED_TRACE(startsOn ? "effect on" : "effect already off");
    blur->setEnabled(startsOn);
    blur->size = 0.4f;
    blur->eyes = 2;
    // The fade adds 0.04 a frame, so it is complete after 1 / 0.04 = 25 frames. Over that time
    // eyes goes from 2 to 23 and size from 0.4 to 1.
    raceCamera->DisableFxFocus();
    frames(1);
    EXPECT_NEAR(blur->eyes, 2 + 21 * 0.04f, 1e-4f);
    EXPECT_NEAR(blur->size, 0.4f + 0.6f * 0.04f, 1e-5f);
    for (int i = 2; i < 25; ++i) {
      frames(1);
      ASSERT_TRUE(raceCamera->processFocus) << "frame " << i;
      // The effect keeps its on or off state during the fade and is switched off only at the end,
      // so a fade started with it off must not turn it on.
      EXPECT_EQ(blur->enabled(), startsOn);
    }
    frames(1);
    EXPECT_FALSE(raceCamera->processFocus);
    EXPECT_FALSE(blur->enabled());
    EXPECT_FLOAT_EQ(blur->eyes, 23);
    EXPECT_FLOAT_EQ(blur->size, 1);
    EXPECT_FLOAT_EQ(raceCamera->focusLerpVal, 1);
  }
}

TEST_F(MainCameraTest, AShakeJittersAroundThePuppetPoseForItsTimeThenStops) {
  raceCamera->ResetForNewRound();
  setPuppetPose();
  clEngine::gameIsLive = true;
  frames(1);
  raceCamera->Shake(0.25f, 0.25f);
  int jittered = 0;
  float largest = 0;
  for (int i = 0; i < 20; ++i) {
    frames(1);
    float off = vr::Vec3::distance(camera->position(), raceCamera->puppetPosition);
    // Measured against the puppet pose on every frame: if the offsets added up from frame to
    // frame, the distance would soon pass the force of 0.25.
    EXPECT_LE(off, 0.25f + 1e-5f);
    if (off > 0) ++jittered;
    largest = std::max(largest, off);
  }
  EXPECT_GE(jittered, 15);  // a quarter second at 60 frames per second
  // One frame more than 0.25 * 60 = 15 is allowed for rounding in the summed frame time.
  EXPECT_LE(jittered, 16);
  EXPECT_GT(largest, 0.02f);
  EXPECT_FALSE(raceCamera->isShaking);
  EXPECT_EQ(camera->position(), raceCamera->puppetPosition);
}

TEST_F(MainCameraTest, TheOpeningFlyByWaitsMovesForASecondAndPostsItsMessageOnce) {
  auto* counter = camera->addComponent<cartest::MessageCounter>();
  clNotificationCenter::AddObserver(counter, "NTF_SPRING_IN_SUB_MAIN");
  vr::SceneNode* exitMark = world().createNode("Exit");
  exitMark->setPosition({0, 0, 400});
  maestro->playerExitPos = exitMark;
  raceCamera->playerOffsetY = 4;
  raceCamera->playerOffsetZ = 10;

  raceCamera->StartInitialFlyBy();
  EXPECT_EQ(raceCamera->currentState, CamState::FLY_BY);
  // The flight starts at the exit mark moved by the offsets: 4 up and 10 back, so 400 - 10 = 390.
  EXPECT_EQ(camera->position(), vr::Vec3(0, 4, 390));
  EXPECT_LT(vr::Quat::angle(camera->localRotation(), vr::Quat::euler(69, 0, 0)), 1e-3f);

  int n = 0;
  bool moveEnded = false;
  // The cap of 400 frames, well over twice the expected length, keeps a fly-by that never ends
  // from hanging the test.
  while (raceCamera->currentState == CamState::FLY_BY && n < 400) {
    frames(1);
    ++n;
    // The first frame in sub-state 2 is the end of the travel, when the camera must stand over the
    // start mark with the same offsets it had at the exit.
    if (!moveEnded && raceCamera->flyBySubState == 2) {
      moveEnded = true;
      expectNear(camera->position(), startMark->position() + vr::Vec3(0, 4, -10));
      EXPECT_NEAR(n / 60.0, 3.0, 0.05);  // two seconds of wait, one of travel
    }
  }
  EXPECT_TRUE(moveEnded);
  EXPECT_GT(n / 60.0, 3.0);
  // After the travel only a few frames remain before following begins, and the message must have
  // been posted by then.
  EXPECT_LT(n / 60.0, 3.1);
  EXPECT_EQ(raceCamera->currentState, CamState::FOLLOW_PLAYER);
  EXPECT_EQ(counter->springIn, 1);
  frames(30);
  EXPECT_EQ(counter->springIn, 1);
}

TEST_F(MainCameraTest, FollowingClosesNinetyEightPercentOfTheGapAndFreezesWhenStatic) {
  vr::SceneNode* bot = world().createNode("Bot");
  bot->setPosition({1, 2, 50});
  raceCamera->FollowBotTransform(bot);
  raceCamera->SetCameraMode(clMainCamera::cCAM_MODE_FOLLOW_PLAYER);
  raceCamera->currentState = CamState::FOLLOW_PLAYER;
  struct Case {
    bool fixedY;
    vr::Vec3 expected;
  };
  // The camera goes 98 percent of the way from the bot to the offset point, so z is 50 - 0.98 * 10
  // = 40.2. Normally the target height is 2 + 4 = 6, giving 2 + 0.98 * 4. With fixedY the target
  // height is 4 whatever the bot's own, giving 2 + 0.98 * 2.
  for (Case c : {Case{false, {1, 2 + 4 * 0.98f, 50 - 9.8f}}, Case{true, {1, 2 + 2 * 0.98f, 50 - 9.8f}}}) {
    SCOPED_TRACE(c.fixedY);
    raceCamera->fixedY = c.fixedY;
    frames(1);
    expectNear(camera->position(), c.expected);
  }

  raceCamera->StayStatic(0.5f);
  bot->setPosition({1, 2, 80});
  // Half a second is 30 frames: after 29 the camera has not reacted to the bot's move, and two
  // frames later it has closed on the new place.
  frames(29);
  expectNear(camera->position(), {1, 2 + 2 * 0.98f, 50 - 9.8f});
  frames(2);
  EXPECT_NEAR(camera->position().z, 80 - 9.8f, 1e-4f);

  // Without a bot the car is followed.
  raceCamera->ClearBotTransform();
  raceCamera->isStatic = false;
  frames(1);
  EXPECT_NEAR(camera->position().z, carNode->position().z - 9.8f, 1e-3f);
}

TEST_F(MainCameraTest, TheEndOfGameDriftSwingsSideToSideAndDrawsANewDistance) {
  raceCamera->currentState = CamState::FOLLOW_PLAYER;
  raceCamera->LerpCameraToEndGame();
  frames(1);
  EXPECT_NEAR(raceCamera->playerOffsetX, 0, 0.02f);  // the sweep starts in the middle
  // This makes 119 frames, just short of the turn at two seconds; the six that follow carry the
  // sweep past it, where the direction flips and a new distance between -50 and -20 is drawn.
  frames(118);  // half a sweep takes two seconds
  EXPECT_GT(raceCamera->endGameXLerpDir, 0);
  frames(6);
  EXPECT_LT(raceCamera->endGameXLerpDir, 0);
  EXPECT_GE(raceCamera->endGameZTarget, -50);
  EXPECT_LE(raceCamera->endGameZTarget, -20);
  EXPECT_GT(raceCamera->playerOffsetX, 19.5f);
  EXPECT_GT(raceCamera->playerOffsetY, 7);
}

TEST_F(MainCameraTest, TheDebugButtonCyclesTheFollowOffsets) {
  struct Step {
    int mode;
    vr::Vec3 offsetsYZX;
  };
  // The vector holds the offsets in the order y, z, x. Starting from mode 0, the steps go to 1,
  // back to 0 and to 1 again, which shows both the change and the wrap.
  const Step steps[] = {{1, {8, 20, 0}}, {0, {4, 10, 0}}, {1, {8, 20, 0}}};
  for (const Step& s : steps) {
    raceCamera->DEBUG_NEXT_CAM_MODE = true;
    frames(1);
    // The flag acts as a button and clears itself, so one press moves on by one mode instead of
    // one mode a frame.
    EXPECT_FALSE(raceCamera->DEBUG_NEXT_CAM_MODE);
    EXPECT_EQ(raceCamera->DEBUG_CURRENT_CAM_MODE, s.mode);
    EXPECT_EQ(vr::Vec3(raceCamera->playerOffsetY, raceCamera->playerOffsetZ, raceCamera->playerOffsetX),
              s.offsetsYZX);
  }
}

}  // namespace
