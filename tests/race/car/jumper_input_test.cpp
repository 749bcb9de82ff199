// The car's input tracker: the edges of a press, taps, the movement since the previous frame,
// swipes up, the global input switch, touches on phones and the "nothing pressed" query.
#include "tests/race/car/car_fixture.h"

namespace {

class CarInputTest : public CarTest {
 protected:
  // One frame, then one reading of the tracker as the car takes it while driving.
  void track() {
    // The frame comes first because it makes the pushed events current. These tests never call
    // toRun, so the director stays busy, the car stays in INIT, and the call below is the one
    // reading per frame. A second reading would use up the one-frame edges.
    frames(1);
    // The argument is the swipe threshold in pixels; the swipe test checks values on both sides of
    // 80.
    car->HandleSideMoveInput(80);
  }
  struct Edges {
    bool held, began, ended;
  };
  // Filled by position, so the order here must match the declaration order in Edges.
  Edges edges() const { return {car->hasInput, car->inputAquiredThisFrame, car->inputReleasedThisFrame}; }
  static void expectEdges(Edges e, bool held, bool began, bool ended) {
    EXPECT_EQ(e.held, held);
    EXPECT_EQ(e.began, began);
    EXPECT_EQ(e.ended, ended);
  }
};

TEST_F(CarInputTest, APressHasOneFrameEdgesAndAShortOneIsATap) {
  struct Case {
    const char* name;
    int heldFrames;
    bool tap;
  };
  // At 60 frames per second, 5 frames last about 0.08 s and 18 last 0.3 s, which puts the two
  // cases on either side of the quarter second.
  const Case cases[] = {{"a short press", 5, true}, {"longer than a quarter second", 18, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared by hand so that the tap found in the first case cannot pass for one in the second.
    car->tapDetected = false;
    press({200, 200});
    track();
    expectEdges(edges(), true, true, false);
    // Starts at 1 because the frame of the press already counts as the first held frame.
    for (int i = 1; i < c.heldFrames; ++i) {
      track();
      expectEdges(edges(), true, false, false);
    }
    release();
    track();
    expectEdges(edges(), false, false, true);
    EXPECT_EQ(car->tapDetected, c.tap);
    track();
    expectEdges(edges(), false, false, false);
  }
}

TEST_F(CarInputTest, TheDeltaIsTheMovementSinceThePreviousFrame) {
  press({100, 100});
  track();
  EXPECT_EQ(car->touchDelta, vr::Vec2(0, 0));
  moveTo({110, 95});
  track();
  EXPECT_EQ(car->touchDelta, vr::Vec2(10, -5));
  moveTo({130, 95});
  track();
  // Measured from the previous frame's x of 110, not from the press at 100, which would give 30.
  EXPECT_EQ(car->touchDelta, vr::Vec2(20, 0));
  track();
  EXPECT_EQ(car->touchDelta, vr::Vec2(0, 0));
  moveTo({150, 95});
  track();
  release();
  track();
  EXPECT_EQ(car->touchDelta, vr::Vec2(0, 0));
  // The first frame of the next press keeps the zero of the release.
  press({300, 300});
  // The finger went from (150, 95) to (300, 300) between presses. That jump must not appear as a
  // drag of (150, 205), or the car would swerve on every new press.
  track();
  EXPECT_EQ(car->touchDelta, vr::Vec2(0, 0));
}

TEST_F(CarInputTest, AFastMoveUpIsASwipeForThatFrameOnly) {
  struct Case {
    float rise;
    bool swipe;
  };
  // The comparison is strict: 81 pixels in one frame is a swipe and exactly 80 is not. Screen y
  // grows upwards, so -120 is a fast move down and does not count.
  for (Case c : {Case{81, true}, Case{80, false}, Case{-120, false}}) {
    SCOPED_TRACE(c.rise);
    press({300, 300});
    track();
    moveTo({300, 300 + c.rise});
    track();
    EXPECT_EQ(car->swipeUpDetected, c.swipe);
    // The finger stays where it is, so the rise of this frame is zero and the flag drops although
    // the press goes on.
    track();
    EXPECT_FALSE(car->swipeUpDetected);
    release();
    track();
  }
}

TEST_F(CarInputTest, WithTheGlobalSwitchOffAPressProducesNoEdgesAtAll) {
  clMenuTouchComponent::globalInputEnabled = false;
  press({200, 200});
  for (int i = 0; i < 3; ++i) {
    track();
    expectEdges(edges(), false, false, false);
  }
  release();
  track();
  expectEdges(edges(), false, false, false);
  clMenuTouchComponent::globalInputEnabled = true;
  // The press began and ended while the switch was off. Turning it on again must not report a late
  // release for a press the tracker never saw.
  track();
  expectEdges(edges(), false, false, false);
  EXPECT_FALSE(car->tapDetected);

  // Switching off during a press freezes the flags; the release shows once it is back on.
  press({200, 200});
  track();
  clMenuTouchComponent::globalInputEnabled = false;
  release();
  track();
  // Even the "began" edge stays set beyond its usual single frame, because the tracker leaves its
  // flags untouched while the switch is off.
  expectEdges(edges(), false, true, false);
  clMenuTouchComponent::globalInputEnabled = true;
  track();
  expectEdges(edges(), false, false, true);
}

TEST_F(CarInputTest, OnAPhoneTheFirstTouchIsTheFinger) {
  vr::Platform::setKind(vr::PlatformKind::Android);
  // The finger id is 3 rather than 0, so the tracker has to take the first touch present and
  // cannot rely on a fixed id.
  vr::Input::get().pushTouch(3, vr::TouchPhase::Began, {50, 60});
  track();
  expectEdges(edges(), true, true, false);
  EXPECT_EQ(car->touchDownPos, vr::Vec2(50, 60));
  vr::Input::get().pushTouch(3, vr::TouchPhase::Moved, {70, 60});
  track();
  EXPECT_EQ(car->touchDelta, vr::Vec2(20, 0));
  vr::Input::get().pushTouch(3, vr::TouchPhase::Ended, {70, 60});
  // This makes the release edge on a phone come one frame later than on the desktop, hence the
  // second reading before the check.
  track();  // the ended touch is still counted in its last frame
  track();
  expectEdges(edges(), false, false, true);
}

TEST_F(CarInputTest, NothingPressedMeansTheButtonOnTheDesktopAndTouchesElsewhere) {
  struct Case {
    const char* name;
    vr::PlatformKind platform;
    bool button;
    bool touch;
    bool nothing;
  };
  const Case cases[] = {
      {"desktop at rest", vr::PlatformKind::Desktop, false, false, true},
      {"desktop button held", vr::PlatformKind::Desktop, true, false, false},
      {"a touch on the desktop does not count", vr::PlatformKind::Desktop, false, true, true},
      {"phone at rest", vr::PlatformKind::Android, false, false, true},
      {"phone touched", vr::PlatformKind::Android, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vr::Platform::setKind(c.platform);
    // Drops the button or touch left by the previous case, which is never released here.
    vr::Input::get().reset();
    if (c.button) press({10, 10});
    if (c.touch) vr::Input::get().pushTouch(1, vr::TouchPhase::Began, {10, 10});
    frames(1);
    EXPECT_EQ(clJumper::VerifyNoInput(), c.nothing);
  }
}

}  // namespace
