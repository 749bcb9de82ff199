// Input: frame-start application of queued events, one-frame edges, touch phases, the
// once-per-frame rule for quick taps, and mouse/touch mirroring on phone platforms.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/input/input_system.h"
#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"

namespace vr {
namespace {

// Tests queue events on the fixture's own Input, call frame() to apply them, then read the result.
// gtest builds a new fixture for each test, so nothing held or queued carries over; only the
// engine test at the end works on the shared Input::get().
class InputTest : public ::testing::Test {
 protected:
  Input in;
  // Applies what was pushed and also ends the edges of the frame before, so one call too many
  // makes a down or up edge unreadable.
  void frame() { in.beginFrame(); }
};

TEST_F(InputTest, PushesWaitForTheNextFrameStart) {
  in.pushKey(Key::A, true);
  in.pushMouseMove({10, 20});
  in.pushTouch(3, TouchPhase::Began, {5, 5});
  EXPECT_FALSE(in.getKey(Key::A));
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.mousePosition(), Vec2(0, 0));
  frame();
  EXPECT_TRUE(in.getKey(Key::A));
  EXPECT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.mousePosition(), Vec2(10, 20));
}

// One press and one release of the same input, either in separate frames or queued together
// (a click or tap quicker than a frame): held and edges must read the same frame by frame.
struct EdgeCase {
  // Goes into the trace, so a failure inside the shared loop tells which input broke.
  const char* name;
  std::function<void(Input&, bool)> push;  // (input, down)
  // The held level and the two edges, read from the same input that push drives.
  std::function<bool(const Input&)> held, down, up;
};

// The lambdas capture nothing and take the Input as an argument. A new kind of button joins the
// edge test by adding a row with its push and three reads.
std::vector<EdgeCase> edgeCases() {
  return {
      {"key", [](Input& i, bool d) { i.pushKey(Key::Escape, d); },
       [](const Input& i) { return i.getKey(Key::Escape); },
       [](const Input& i) { return i.getKeyDown(Key::Escape); },
       [](const Input& i) { return i.getKeyUp(Key::Escape); }},
      {"Fire1", [](Input& i, bool d) { i.pushMouseButton(0, d); },
       [](const Input& i) { return i.getButton("Fire1"); },
       [](const Input& i) { return i.getButtonDown("Fire1"); },
       [](const Input& i) { return i.getButtonUp("Fire1"); }},
      {"Fire2", [](Input& i, bool d) { i.pushMouseButton(1, d); },
       [](const Input& i) { return i.getButton("Fire2"); },
       [](const Input& i) { return i.getButtonDown("Fire2"); },
       [](const Input& i) { return i.getButtonUp("Fire2"); }},
      {"pad A", [](Input& i, bool d) { i.pushPadButton(PadButton::A, d); },
       [](const Input& i) { return i.getPadButton(PadButton::A); },
       [](const Input& i) { return i.getPadButtonDown(PadButton::A); },
       [](const Input& i) { return i.getPadButtonUp(PadButton::A); }},
  };
}

// Pressed and released apart, the frames read down, held, up, nothing. Queued together they read
// down, up, nothing: the release waits one frame so that the press is seen.
TEST_F(InputTest, EdgesLastOneFrameAndQuickTapsAreNotLost) {
  for (const EdgeCase& c : edgeCases()) {
    for (bool together : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (together ? " pressed and released in one frame" : ""));
      // All cases share one Input, so each begins from rest.
      in.reset();
      // Must follow reset(), which puts mirroring back to the platform's default. With it off,
      // Fire1 here depends on the mouse alone.
      in.setMouseAsTouch(false);
      c.push(in, true);
      if (together) c.push(in, false);
      frame();
      EXPECT_TRUE(c.held(in));
      EXPECT_TRUE(c.down(in));
      EXPECT_FALSE(c.up(in));
      if (!together) {
        frame();  // held on, no edges
        EXPECT_TRUE(c.held(in));
        EXPECT_FALSE(c.down(in));
        // Queued only after the held frame is checked; in the other variant the release is already
        // waiting, so both meet at the next frame() and share the checks below.
        c.push(in, false);
      }
      frame();
      EXPECT_FALSE(c.held(in));
      EXPECT_FALSE(c.down(in));
      EXPECT_TRUE(c.up(in));
      frame();
      EXPECT_FALSE(c.up(in));
    }
  }
}

// Readings outside the range land on its nearest end: -3 becomes -1 on a stick, and -0.5 becomes 0
// on a trigger.
TEST_F(InputTest, PadAxesClampToTheirRangeAndKeepThePreviousFrame) {
  in.pushPadAxis(PadAxis::LeftX, -3.f);
  in.pushPadAxis(PadAxis::TriggerRight, -0.5f);  // a trigger has no negative travel
  in.pushPadAxis(PadAxis::LeftY, 0.2f);
  in.pushPadAxis(PadAxis::LeftY, 0.7f);  // the frame's last reading wins
  frame();
  EXPECT_EQ(in.padAxis(PadAxis::LeftX), -1.f);
  EXPECT_EQ(in.padAxis(PadAxis::TriggerRight), 0.f);
  EXPECT_EQ(in.padAxis(PadAxis::LeftY), 0.7f);
  EXPECT_EQ(in.padAxisPrevious(PadAxis::LeftY), 0.f);
  frame();
  // No new reading came, so the axis rests at 0.7 and the previous value catches up with it. The
  // overwritten 0.2 never shows as a previous value.
  EXPECT_EQ(in.padAxisPrevious(PadAxis::LeftY), 0.7f);
  in.reset();
  EXPECT_EQ(in.padAxis(PadAxis::LeftX), 0.f);
}

// The loss is remembered apart from the current focus state, so one frame can report both a loss
// and a focused window.
TEST_F(InputTest, FocusLossIsSeenForOneFrameEvenWhenRegainedAtOnce) {
  EXPECT_TRUE(in.windowFocused());
  in.pushFocus(false);
  in.pushFocus(true);  // a quick switch away and back still pauses
  frame();
  EXPECT_TRUE(in.focusLostThisFrame());
  EXPECT_TRUE(in.windowFocused());
  frame();
  EXPECT_FALSE(in.focusLostThisFrame());
  in.pushFocus(false);
  // Uses up the real loss, so the check after the next frame can only be tripped by the repeated
  // event.
  frame();
  in.pushFocus(false);  // still away: no second loss
  frame();
  EXPECT_FALSE(in.focusLostThisFrame());
  EXPECT_FALSE(in.windowFocused());
}

// The steps run on one Input without a reset, so order matters: the mouse move and the resting
// stick expect the answer left by the step before them. Key::Down is never released, which shows
// that a newer press decides, not what is still held.
TEST_F(InputTest, KeysInUseFollowsTheLatestPress) {
  const struct {
    const char* what;
    std::function<void(Input&)> push;
    bool keys;
  } steps[] = {
      {"key", [](Input& i) { i.pushKey(Key::Down, true); }, true},
      {"mouse press", [](Input& i) { i.pushMouseButton(0, true); }, false},
      {"a mouse move is no press", [](Input& i) { i.pushMouseMove({3, 4}); }, false},
      {"pad button", [](Input& i) { i.pushPadButton(PadButton::B, true); }, true},
      {"finger", [](Input& i) { i.pushTouch(0, TouchPhase::Began, {1, 1}); }, false},
      {"a stick at rest is no press", [](Input& i) { i.pushPadAxis(PadAxis::LeftX, 0.1f); }, false},
      {"stick pushed", [](Input& i) { i.pushPadAxis(PadAxis::LeftX, -0.9f); }, true},
  };
  for (const auto& s : steps) {
    s.push(in);
    frame();
    EXPECT_EQ(in.keysInUse(), s.keys) << s.what;
  }
}

TEST_F(InputTest, KeyRepeatGivesOneDownEdge) {
  in.pushKey(Key::Left, true);
  frame();
  in.pushKey(Key::Left, true);  // auto-repeat from the platform
  frame();
  EXPECT_TRUE(in.getKey(Key::Left));
  EXPECT_FALSE(in.getKeyDown(Key::Left));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesAndDisappearsAfterEnding) {
  in.pushTouch(7, TouchPhase::Began, {100, 200});
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  Touch t = in.getTouch(0);
  EXPECT_EQ(t.fingerId, 7);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.deltaPosition, Vec2(0, 0));

  // No event for the finger this frame: the touch stays listed and turns Stationary.
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);

  // Two moves in one frame fold into one: from (100, 200) to (130, 190) the delta is (30, -10),
  // where the last event alone would give (20, -10).
  in.pushTouch(7, TouchPhase::Moved, {110, 200});
  in.pushTouch(7, TouchPhase::Moved, {130, 190});
  frame();
  t = in.getTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, Vec2(130, 190));
  EXPECT_EQ(t.deltaPosition, Vec2(30, -10));  // since the previous frame, not the last event

  // The ending event carries a position of its own, so the last frame still has a delta: 135 - 130
  // = 5.
  in.pushTouch(7, TouchPhase::Ended, {135, 190});
  frame();
  t = in.getTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Ended);
  EXPECT_EQ(t.deltaPosition, Vec2(5, 0));

  frame();
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);  // out of range reads as nothing
}

// Three queued events for one finger take three frames to show. Each keeps its own position until
// its turn, so the first frame reads (1, 1) and not (2, 1) or (50, 50).
TEST_F(InputTest, TapWithinOneFrameShowsBeganThenEnded) {
  in.pushTouch(0, TouchPhase::Began, {1, 1});
  in.pushTouch(0, TouchPhase::Ended, {2, 1});
  in.pushTouch(0, TouchPhase::Began, {50, 50});  // a second tap right after, same finger id
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.getTouch(0).position, Vec2(1, 1));
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.getTouch(0).position, Vec2(2, 1));
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.getTouch(0).position, Vec2(50, 50));
}

// Finger 4 starts before finger 2, so a list sorted by id would fail here.
TEST_F(InputTest, FingersKeepStartOrderAndIds) {
  in.pushTouch(4, TouchPhase::Began, {1, 1});
  in.pushTouch(2, TouchPhase::Began, {2, 2});
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).fingerId, 4);
  EXPECT_EQ(in.getTouch(1).fingerId, 2);
  in.pushTouch(4, TouchPhase::Ended, {1, 1});
  frame();
  // The first frame shows the touch as Ended and this one drops it, which moves finger 2 down to
  // index 0.
  frame();
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).fingerId, 2);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, DesktopKeepsMouseAndFingersApart) {
  in.setMouseAsTouch(false);
  in.pushMouseMove({300, 400});
  in.pushMouseButton(0, true);
  frame();
  EXPECT_TRUE(in.getButton("Fire1"));
  EXPECT_EQ(in.touchCount(), 0);
  in.pushMouseButton(0, false);
  in.pushTouch(1, TouchPhase::Began, {10, 10});
  frame();
  frame();
  EXPECT_FALSE(in.getButton("Fire1"));
  EXPECT_EQ(in.mousePosition(), Vec2(300, 400));
  EXPECT_EQ(in.touchCount(), 1);
}

// A finger alone drives Fire1 and the mouse position. A mouse press then adds a touch under
// kMouseFingerId, placed at index 0 ahead of finger 5 although that finger began earlier.
TEST_F(InputTest, PhonesMirrorTheMouseAsFirstTouchAndFingersAsFire1) {
  in.setMouseAsTouch(true);
  in.pushTouch(5, TouchPhase::Began, {10, 10});
  frame();
  EXPECT_TRUE(in.getButtonDown("Fire1"));
  EXPECT_EQ(in.mousePosition(), Vec2(10, 10));

  in.pushMouseMove({200, 300});
  in.pushMouseButton(0, true);
  frame();
  ASSERT_EQ(in.touchCount(), 2);
  Touch m = in.getTouch(0);
  EXPECT_EQ(m.fingerId, Input::kMouseFingerId);
  EXPECT_EQ(m.phase, TouchPhase::Began);
  EXPECT_EQ(m.position, Vec2(200, 300));
  EXPECT_EQ(in.mousePosition(), Vec2(200, 300));  // the held mouse wins over the finger

  in.pushMouseMove({220, 300});
  frame();
  m = in.getTouch(0);
  EXPECT_EQ(m.phase, TouchPhase::Moved);
  EXPECT_EQ(m.deltaPosition, Vec2(20, 0));

  in.pushMouseButton(0, false);
  // Finger and mouse let go in the same frame, so nothing holds Fire1 any longer and its up edge
  // shows.
  in.pushTouch(5, TouchPhase::Ended, {10, 10});
  frame();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(in.getButtonUp("Fire1"));
  frame();
  EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputTest, MirroringFollowsThePlatformUnlessForced) {
  struct Case {
    const char* platform;
    bool mirrored;
  } cases[] = {{"desktop", false}, {"editor", false}, {"android", true}, {"ios", true}};
  // The platform choice is shared by the whole process, so it is saved here and put back at the
  // end for the tests that run later.
  PlatformChoice before{Platform::kind(), Platform::isEditor()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    ASSERT_TRUE(Platform::select(c.platform));
    // Drops the value forced in the previous round and takes the default of the platform just
    // selected.
    in.reset();
    EXPECT_EQ(in.mouseAsTouch(), c.mirrored);
    in.setMouseAsTouch(!c.mirrored);
    EXPECT_EQ(in.mouseAsTouch(), !c.mirrored);
  }
  Platform::select(before);
}

TEST_F(InputTest, UnknownButtonWarnsOnceAndReadsFalse) {
  LogCapture log;
  EXPECT_FALSE(in.getButton("Jump"));
  EXPECT_FALSE(in.getButtonDown("Jump"));
  // The two reads ask in different ways but use the same name, so together they log one warning.
  EXPECT_EQ(log.count("\"Jump\""), 1);
}

// Pieces pushed before one frame start are joined in push order: "lv" and "l 5" read as "lvl 5".
TEST_F(InputTest, TextLastsOneFrame) {
  in.pushText("lv");
  in.pushText("l 5");
  EXPECT_EQ(in.textThisFrame(), "");
  frame();
  EXPECT_EQ(in.textThisFrame(), "lvl 5");
  frame();
  EXPECT_EQ(in.textThisFrame(), "");
}

// Records what behaviours see of Input during onUpdate.
class InputProbe : public Behaviour {
  VR_TYPE(InputProbe, Behaviour)
 public:
  std::vector<bool> held;
  size_t pushedAt = 0;  // index in `held` of the update that pushed
  bool pushOnUpdate = false;

 protected:
  void onUpdate() override {
    // Read before the push below, so the entry for the pushing update shows the state that update
    // began with.
    held.push_back(Input::get().getKey(Key::Space));
    if (pushOnUpdate) {
      // Cleared at once, so the probe pushes a single time and pushedAt keeps pointing at that
      // update.
      pushOnUpdate = false;
      pushedAt = held.size() - 1;
      Input::get().pushKey(Key::Space, true);
    }
  }
};

// Space is left held in the shared Input before the engine exists. The probe must first read it as
// up, then as down in the update after its own push.
TEST(InputSystemTest, EventsPushedDuringAFrameShowFromTheNextAndEnginesStartFromRest) {
  Input::get().pushKey(Key::Space, true);
  Input::get().beginFrame();  // left over from earlier code
  {
    Engine engine;
    ASSERT_NE(engine.system<InputSystem>(), nullptr);
    auto* probe = engine.world().createNode("Probe")->addComponent<InputProbe>();
    probe->pushOnUpdate = true;
    engine.run(3);
    // Guards the index pushedAt + 1 used below: a push in the first update, index 0, needs at
    // least two entries.
    ASSERT_GE(probe->held.size(), probe->pushedAt + 2);
    EXPECT_FALSE(probe->held[probe->pushedAt]);  // the engine started from rest
    EXPECT_TRUE(probe->held[probe->pushedAt + 1]);
  }
}

}  // namespace
}  // namespace vr
