// The video stage's playhead, keyframe pose and end of the race, on the real decoder with a
// 90-frame, 30 fps clip. The race reads the logical frame; where a test looks at pictures it
// waits for the decoder itself.
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "platform/templates/node_template.h"
#include "platform/video/video_player.h"
#include "tests/race/stage/stage_fixture.h"

namespace {

using State = clVideoStage::eState;

// Most tests set a fixed frame time, step the engine and compare the playhead with numbers worked
// out by hand, so the results do not depend on how fast the decoder delivers pictures.
class VideoStageTest : public StageTest {
 protected:
  // A stage on the clip, prepared and started.
  clVideoStage* playing() {
    clVideoStage* s = makeStage(twoKeyframes());
    // A fatal ASSERT cannot be used here, because it returns without a value and this helper
    // returns a pointer. A failed preparation is recorded and the test goes on.
    EXPECT_TRUE(ready(s));
    s->Play();
    return s;
  }
  static int64_t wanted(clVideoStage* s) { return s->videoPlayer->player()->wantedFrameIndex(); }
};

TEST_F(VideoStageTest, PreparingPosesTheCameraAndCursorOnTheFirstKeyframeThenWaitsForPlay) {
  clVideoStage* s = makeStage(twoKeyframes());
  ASSERT_TRUE(ready(s));
  EXPECT_FLOAT_EQ(s->trackLength, 900.f);
  EXPECT_EQ(s->FrameCount(), 90);
  // Setup mode puts the pose on the camera itself.
  EXPECT_EQ(camera->position(), vr::Vec3(0, 2, -8));
  EXPECT_FLOAT_EQ(camera->getComponent<vr::Camera>()->farPlane, 1000.f);
  EXPECT_EQ(s->cursor->position(), vr::Vec3(0, 0, 0));
  EXPECT_EQ(camera->getComponent<vr::VideoBackdrop>()->player(), s->videoPlayer->player());
  EXPECT_FALSE(s->videoPlayer->player()->audioEnabled());
  // Half a second of frames without Play must leave the playhead at 0, since being prepared does
  // not start the video.
  frames(30);
  EXPECT_EQ(s->currentState, State::READY);
  EXPECT_EQ(s->playhead.frame, 0);
}

// At speed 0.7 a video frame lasts 1/21 s, about 0.0476 s. The 0.02 s gathered at full speed stays
// as seconds and is not rescaled, so the third step reaches 0.06, takes one frame and carries
// about 0.0124.
TEST_F(VideoStageTest, ASpeedChangeKeepsTheFractionOfAFrameAlreadyAccumulated) {
  clVideoStage* s = playing();
  EXPECT_NEAR(s->playhead.timePerFrame, 1 / 30.0, 1e-6);
  setFrameTime(0.02);
  frames(1);
  EXPECT_EQ(s->playhead.frame, 0);
  s->SetPlaybackSpeed(0.7f);
  EXPECT_NEAR(s->playhead.timePerFrame, 1 / 21.0, 1e-6);
  EXPECT_NEAR(s->playhead.frameElapsedTime, 0.02, 1e-6);
  frames(1);  // 0.04 of 0.0476
  EXPECT_EQ(s->playhead.frame, 0);
  frames(1);  // 0.06: one frame, the rest carried
  EXPECT_EQ(s->playhead.frame, 1);
  EXPECT_NEAR(s->playhead.frameElapsedTime, 0.06 - 1 / 21.0, 1e-5);
}

// Half a second is worth fifteen frames, but a step takes at most ten. The other 0.1667 s is
// carried, so the second step holds 0.6667 s, takes ten more frames and still carries 0.3333 s.
TEST_F(VideoStageTest, AHalfSecondFrameAdvancesTenVideoFramesAndCarriesTheRest) {
  clVideoStage* s = playing();
  setFrameTime(0.5);
  frames(1);
  EXPECT_EQ(s->playhead.frame, 10);
  EXPECT_NEAR(s->playhead.frameElapsedTime, 0.5 - 10 / 30.0, 1e-5);
  EXPECT_EQ(wanted(s), 10);
  frames(1);
  EXPECT_EQ(s->playhead.frame, 20);
  EXPECT_NEAR(s->playhead.frameElapsedTime, 1.0 - 20 / 30.0, 1e-5);
}

TEST_F(VideoStageTest, SpeedZeroFreezesTheVideoWhileTheCursorSettlesAndAnySpeedResumes) {
  clVideoStage* s = playing();
  setFrameTime(1 / 30.0);
  frames(15);
  ASSERT_EQ(s->playhead.frame, 15);
  // Speed 0 sets the paused flag and leaves `playbackSpeed` at its last value. Storing 0 there
  // would leave no finite time per frame to divide by.
  s->SetPlaybackSpeed(0);
  EXPECT_TRUE(s->playhead.paused);
  EXPECT_EQ(s->playhead.playbackSpeed, 1.f);
  // The cursor closes in on its target by a fraction per step, so it needs many steps to settle
  // even though the playhead stands still.
  frames(120);
  EXPECT_EQ(s->playhead.frame, 15);
  // Frame 15 of 90 is 0.5 s of video: the target is 0.5 x the first keyframe's motion.
  EXPECT_NEAR(s->cursor->position().z, 10.f, 1e-3);
  // At half speed a frame lasts 1/15 s, so two steps of 1/30 s make exactly one frame, from 15 to
  // 16.
  s->SetPlaybackSpeed(0.5f);
  frames(2);
  EXPECT_EQ(s->playhead.frame, 16);
}

TEST_F(VideoStageTest, TheRaceEndsOnTheStepAfterThePlayheadReachesTheFrameCount) {
  clMaestro* director = makeDirector();
  clVideoStage* s = playing();
  setFrameTime(1 / 30.0);
  frames(90);
  EXPECT_EQ(s->playhead.frame, 90);
  // Reaching the frame count does not end the race in the same step. The next step finds the
  // playhead at 90, stops the stage and tells the director.
  EXPECT_EQ(s->currentState, State::PLAYING);
  EXPECT_FALSE(director->raceIsOver);
  EXPECT_EQ(wanted(s), 89);  // never asked past the last frame
  vr::LogCapture log;
  frames(1);
  EXPECT_EQ(s->currentState, State::STOPPED);
  EXPECT_TRUE(director->raceIsOver);
  EXPECT_EQ(log.count("VIDEO: stage 'Stage' backdrop behind its pose"), 1);
  // A stopped stage must not move its playhead any more, however many frames follow.
  frames(5);
  EXPECT_EQ(s->playhead.frame, 90);
}

TEST_F(VideoStageTest, ACatchUpStopsAtTheLastFrame) {
  clVideoStage* s = playing();
  // Five frames are left from 85. The step limit of ten alone would lead to 95, so the playhead
  // must also be held at the frame count of 90.
  s->playhead.frame = 85;
  setFrameTime(0.5);  // fifteen frames' worth
  frames(1);
  EXPECT_EQ(s->playhead.frame, 90);
  EXPECT_EQ(wanted(s), 89);
  EXPECT_EQ(s->currentState, State::PLAYING);
  frames(1);
  EXPECT_EQ(s->currentState, State::STOPPED);
}

// At 2.5 s the blend is 0.25, so x goes from 0 towards 4 and gives 1, and the far plane from 1000
// towards 600 gives 900. The cursor target is not blended: it is time times the current keyframe's
// motion, 2.5 x 20 = 50, and past the last keyframe it still grows, 12 x 40 = 480.
TEST_F(VideoStageTest, ThePoseBlendsBetweenKeyframesAndHoldsTheLastOne) {
  clVideoStage* s = makeStage(twoKeyframes());
  struct Case {
    float t;
    int index, next;
    float blend;
    vr::Vec3 position, rotation;
    float farPlane, cursorZ;
  } cases[] = {
      {0.f, 0, 1, 0.f, {0, 2, -8}, {8, 0, 0}, 1000, 0},
      {2.5f, 0, 1, 0.25f, {1, 3, 17}, {10, 5, 0}, 900, 50},
      {10.f, 1, 1, 0.f, {4, 6, 92}, {16, 20, 0}, 600, 400},
      {12.f, 1, 1, 0.f, {4, 6, 92}, {16, 20, 0}, 600, 480},
      {-1.f, 0, 1, 0.f, {0, 2, -8}, {8, 0, 0}, 1000, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    stStagePose p = s->SamplePose(c.t);
    EXPECT_EQ(p.index, c.index);
    EXPECT_EQ(p.next, c.next);
    EXPECT_FLOAT_EQ(p.blend, c.blend);
    EXPECT_NEAR(vr::Vec3::distance(p.position, c.position), 0, 1e-5);
    EXPECT_NEAR(vr::Vec3::distance(p.rotation, c.rotation), 0, 1e-5);
    EXPECT_FLOAT_EQ(p.farPlane, c.farPlane);
    EXPECT_FLOAT_EQ(p.cursorTarget.z, c.cursorZ);
  }
}

TEST_F(VideoStageTest, LiveUpdatesPoseTheRaceCameraAndEaseTheCursorSetupPutsBothExactly) {
  clVideoStage* s = makeStage(twoKeyframes());
  ASSERT_TRUE(ready(s));
  // The playhead is set by hand so that the two modes can be compared at one known time: 75 frames
  // at 30 per second is 2.5 s, with a blend of 0.25.
  s->playhead.frame = 75;  // 2.5 s of the 3 s clip
  s->UpdateStage(true);
  EXPECT_EQ(s->ep.keyframeIndex, 0);
  EXPECT_NEAR(vr::Vec3::distance(raceCamera->puppetPosition, {1, 3, 17}), 0, 1e-5);
  EXPECT_NEAR(vr::Vec3::distance(raceCamera->puppetRotation.eulerDeg(), {10, 5, 0}), 0, 1e-3);
  EXPECT_FLOAT_EQ(raceCamera->puppetFarPlaneClip, 900);
  EXPECT_FLOAT_EQ(s->cursor->position().z, 5);  // 10 % of the way to 50
  EXPECT_EQ(camera->position(), vr::Vec3(0, 2, -8));  // live mode leaves the node to the camera
  s->UpdateStage(false);
  EXPECT_FLOAT_EQ(s->cursor->position().z, 50);
  EXPECT_NEAR(vr::Vec3::distance(camera->position(), {1, 3, 17}), 0, 1e-5);
  EXPECT_FLOAT_EQ(camera->getComponent<vr::Camera>()->farPlane, 900);
}

// The cases make the divisors of the pose and time sums zero: no span between keyframes, or no
// frames and no clip length. NaN as the time must also give a blend of 0, and finite values must
// reach the camera and the cursor.
TEST_F(VideoStageTest, ZeroSpansNeverGiveNaN) {
  stStageKeyframe k;
  k.keyframeTime = 1;
  k.cameraPosition = {1, 2, 3};
  k.cameraFarPlane = 500;
  struct Case {
    const char* name;
    std::vector<stStageKeyframe> keyframes;
    const char* clip;
  } cases[] = {
      {"one keyframe", {k}, "clip.mp4"},
      {"equal keyframe times", {k, k}, "clip.mp4"},
      {"no frames and no length", {k, k}, "missing.mp4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clVideoStage* s = makeStage(c.keyframes, c.clip);
    ASSERT_TRUE(ready(s));
    for (float t : {0.f, 1.f, 2.f, 1e9f, NAN}) {
      stStagePose p = s->SamplePose(t);
      EXPECT_EQ(p.blend, 0.f);
      EXPECT_TRUE(std::isfinite(p.position.x + p.position.y + p.position.z + p.farPlane));
      EXPECT_TRUE(std::isfinite(p.cursorTarget.z));
    }
    s->Play();
    frames(3);
    EXPECT_TRUE(std::isfinite(s->StageTime()));
    EXPECT_TRUE(std::isfinite(s->playhead.timePerFrame));
    EXPECT_TRUE(std::isfinite(s->cursor->position().z));
    EXPECT_TRUE(std::isfinite(raceCamera->puppetFarPlaneClip));
    // The stage goes before the next case, so two stages never drive the same camera and cursor.
    world().destroy(&s->node());
    frames(1);
  }
}

TEST_F(VideoStageTest, AVideoThatCannotPlayStillLetsTheRaceStartAndEnd) {
  std::filesystem::path pipe = dir_ / "stalled.mp4";
  // Opening a FIFO for reading blocks until someone opens it for writing. With no writer the clip
  // neither opens nor fails, which leaves the prepare timeout as the way out.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  clMaestro* director = makeDirector();
  for (const char* clip : {"missing.mp4", "noise.mp4", "stalled.mp4"}) {
    SCOPED_TRACE(clip);
    vr::LogCapture log;
    director->raceIsOver = false;
    clVideoStage* s = makeStage(twoKeyframes(), clip);
    s->videoPlayer->prepareTimeout = 0.2f;
    ASSERT_TRUE(ready(s));
    EXPECT_TRUE(s->IsVideoPrepared());
    EXPECT_EQ(s->FrameCount(), 0);
    // With no clip to give a frame rate, a frame lasts 1/15 s, so the playhead still has a finite
    // step.
    EXPECT_NEAR(s->playhead.timePerFrame, 1 / 15.0, 1e-6);
    s->Play();
    frames(5);  // the first step finds the playhead at the end of a video with no frames
    EXPECT_EQ(s->currentState, State::STOPPED);
    EXPECT_TRUE(director->raceIsOver);
    EXPECT_EQ(log.count("WARNING: VideoPlayerComponent"), 1);
    world().destroy(&s->node());
    if (std::string(clip) == "stalled.mp4") {
      // This open gives the blocked reader its writer, and the close ends its input. It belongs to
      // the stalled clip alone: for the others no one reads the FIFO and the open itself would
      // block.
      int fd = open(pipe.c_str(), O_WRONLY);  // lets the stalled worker go
      ASSERT_GE(fd, 0);
      close(fd);
    }
    frames(1);
  }
  std::filesystem::remove(pipe);
}

TEST_F(VideoStageTest, AStageWithoutKeyframesIsRefused) {
  std::string file = (dir_ / "Hollow.json").string();
  std::ofstream(file) << R"({ "name": "Hollow", "components": [
      { "type": "clVideoStage", "fields": { "ep": { "keyframes": [] } } } ] })";
  {
    vr::LogCapture log;
    // The template check refuses the empty list when the file is loaded, so no data comes back and
    // the log names both the file and the reason.
    EXPECT_EQ(vr::NodeTemplate("Hollow").data(), nullptr);
    EXPECT_EQ(log.count("Hollow.json"), 1);
    EXPECT_EQ(log.count("keyframe list is empty"), 1);
  }
  // Built without the list (no template to refuse it): unusable, logged, harmless.
  vr::LogCapture log;
  clVideoStage* s = makeStage({});
  EXPECT_FALSE(s->IsUsable());
  EXPECT_EQ(log.count("ERROR: clVideoStage: stage 'Stage' (clip 'clip.mp4') has no keyframes"), 1);
  // An unusable stage still reports ready and accepts Play, so a caller waiting for it is not held
  // up. The camera and cursor must stay at the origin.
  ASSERT_TRUE(ready(s));
  s->Play();
  frames(10);
  EXPECT_EQ(camera->position(), vr::Vec3(0, 0, 0));
  EXPECT_EQ(s->cursor->position(), vr::Vec3(0, 0, 0));
}

// The pictures follow the playhead by decoding forward: no container seek over a whole run,
// at the car's rates and through ten-frame catch-ups.
TEST_F(VideoStageTest, SteppingThroughTheVideoDecodesForwardAndShowsTheWantedFrame) {
  // At 30 fps the cases advance about 0.5, 0.35, 3 and 10 video frames per step. The last is the
  // most that one step may take.
  struct Case {
    double dt;
    float speed;
  } cases[] = {{1 / 60.0, 1.0f}, {1 / 60.0, 0.7f}, {0.1, 1.0f}, {1 / 3.0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dt " << c.dt << " speed " << c.speed);
    clVideoStage* s = makeStage(twoKeyframes());
    ASSERT_TRUE(ready(s));
    s->Play();
    s->SetPlaybackSpeed(c.speed);
    setFrameTime(c.dt);
    const vr::VideoPlayer& p = *s->videoPlayer->player();
    int steps = 0;
    // The slowest case needs about 258 steps for 90 frames, so the limit of 2000 is reached only
    // if the stage never stops.
    while (s->currentState == State::PLAYING && steps++ < 2000) {
      frames(1);
      // The decoder works apart from the engine step, so the picture has to be waited for before
      // its index and contents can be compared with the playhead.
      ASSERT_TRUE(s->videoPlayer->player()->waitForFrame(5.0));
      int64_t expected = std::min(s->playhead.frame, 89);
      ASSERT_EQ(p.currentFrameIndex(), expected);
      // The number is read from the pixels as well, so an index that is right over a wrong picture
      // still fails.
      ASSERT_EQ(vr::testclip::readFrameNumber(p.currentFrame()), expected);
    }
    EXPECT_EQ(s->currentState, State::STOPPED);
    EXPECT_EQ(p.stats().seeks, 0);
    world().destroy(&s->node());
    frames(1);
  }
}

}  // namespace
