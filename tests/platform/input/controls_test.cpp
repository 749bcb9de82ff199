// What keys and pads mean to the game: the stick's focus moves need a push past half way and a
// return before the next, its steering has a dead zone, keys steer fully, the hold's keys.
#include "platform/input/controls.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

using controls::Nav;

TEST(ControlsTest, TheStickMovesTheFocusOncePerPushAndKeysAndTheDPadAtOnce) {
  Input in;
  // LeftX readings frame by frame, and whether a Right move is seen.
  const struct {
    float x;
    bool right;
  } frames[] = {{0.3f, false}, {0.6f, true}, {0.9f, false}, {0.45f, false},  // not back far enough
                {0.7f, false}, {0.2f, false}, {0.55f, true},  {-0.8f, false}};
  for (const auto& f : frames) {
    in.pushPadAxis(PadAxis::LeftX, f.x);
    in.beginFrame();
    EXPECT_EQ(controls::navPressed(in, Nav::Right), f.right) << f.x;
  }
  EXPECT_TRUE(controls::navPressed(in, Nav::Left)) << "a swing from right to left in one frame";
  in.pushPadAxis(PadAxis::LeftY, 0.9f);  // the stick reads up as positive
  in.pushKey(Key::Down, true);
  in.pushPadButton(PadButton::DPadLeft, true);
  in.beginFrame();
  EXPECT_TRUE(controls::navPressed(in, Nav::Up));
  EXPECT_TRUE(controls::navPressed(in, Nav::Down));
  EXPECT_TRUE(controls::navPressed(in, Nav::Left));
}

TEST(ControlsTest, PressBackAndPauseKeys) {
  const struct {
    const char* name;
    Key key;
    PadButton pad;
    bool press, back, pause;
  } cases[] = {
      {"Return", Key::Return, PadButton::Guide, true, false, false},
      {"Space", Key::Space, PadButton::Guide, true, false, false},
      {"Escape", Key::Escape, PadButton::Guide, false, true, true},
      {"pad A", Key::Unknown, PadButton::A, true, false, false},
      {"pad B", Key::Unknown, PadButton::B, false, true, false},
      {"pad Start", Key::Unknown, PadButton::Start, false, true, true},
  };
  for (const auto& c : cases) {
    Input in;
    in.pushKey(c.key, true);
    if (c.pad != PadButton::Guide) in.pushPadButton(c.pad, true);
    in.beginFrame();
    EXPECT_EQ(controls::navPressed(in, Nav::Press), c.press) << c.name;
    EXPECT_EQ(controls::navPressed(in, Nav::Back), c.back) << c.name;
    EXPECT_EQ(controls::navPressed(in, Nav::Pause), c.pause) << c.name;
    in.beginFrame();
    EXPECT_FALSE(controls::navPressed(in, Nav::Press) || controls::navPressed(in, Nav::Back)) << c.name << ": held";
  }
}

TEST(ControlsTest, SteerAndHold) {
  const struct {
    const char* name;
    float stick, trigger;
    Key key;
    float steer;
    bool hold;
  } cases[] = {
      {"rest", 0.f, 0.f, Key::Unknown, 0.f, false},
      {"stick inside its dead zone", 0.2f, 0.f, Key::Unknown, 0.f, false},
      {"stick full left", -1.f, 0.f, Key::Unknown, -1.f, false},
      {"stick half past the dead zone", 0.625f, 0.f, Key::Unknown, 0.5f, false},
      {"a key beats the stick", -1.f, 0.f, Key::D, 1.f, false},
      {"trigger pressed", 0.f, 0.5f, Key::Unknown, 0.f, true},
      {"trigger barely touched", 0.f, 0.2f, Key::Unknown, 0.f, false},
      {"W", 0.f, 0.f, Key::W, 0.f, true},
      {"Space", 0.f, 0.f, Key::Space, 0.f, true},
  };
  for (const auto& c : cases) {
    Input in;
    in.pushPadAxis(PadAxis::LeftX, c.stick);
    in.pushPadAxis(PadAxis::TriggerRight, c.trigger);
    in.pushKey(c.key, true);
    in.beginFrame();
    EXPECT_FLOAT_EQ(controls::steer(in), c.steer) << c.name;
    EXPECT_EQ(controls::holdHeld(in), c.hold) << c.name;
  }
}

}  // namespace
}  // namespace vr
