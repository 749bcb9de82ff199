// Scripted input: what the game reads frame by frame from a script, its JSON form and its
// errors, and driving a running engine.
#include "platform/input/scripted_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/loop/engine.h"
#include "tests/support/temp_dir.h"

namespace vr {
namespace {

// What the first touch and Fire1 look like in one frame.
struct Seen {
  // When this is 0 there is no touch to describe: the expected rows then hold phase Canceled, and
  // pos is the mouse position instead.
  int touches;
  TouchPhase phase;
  Vec2 pos;
  bool fire;
  // Memberwise equality lets whole recordings be compared in one EXPECT_EQ, so a difference in any
  // field of any frame fails the test.
  bool operator==(const Seen&) const = default;
};

// Runs the script from frame 0 on a fresh Input and records one Seen per frame, so index f of the
// result is script frame f. With `mirror` set, the mouse also shows up as a touch, as on phones.
std::vector<Seen> play(ScriptedInput& s, int frames, bool mirror = false) {
  Input in;
  in.setMouseAsTouch(mirror);
  std::vector<Seen> seen;
  for (int f = 0; f < frames; ++f) {
    // Events go in before beginFrame so that those scripted for frame f are already visible in the
    // queries of frame f, which the expected tables count on.
    s.feed(in, f);
    in.beginFrame();
    Touch t = in.getTouch(0);
    seen.push_back({in.touchCount(), t.phase, in.touchCount() ? t.position : in.mousePosition(),
                    in.getButton("Fire1")});
  }
  return seen;
}

// Short names that keep the expected tables readable. Canceled doubles as the phase read when no
// finger is down.
constexpr auto B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary,
               E = TouchPhase::Ended, C = TouchPhase::Canceled;

TEST(ScriptedInputTest, TouchDragMovesEvenlyAndStaysDownUntilReleased) {
  ScriptedInput s(PointerKind::Touch);
  // The press lands on frame 1 and the 200 units are split over the next 4 frames, 50 each, so x
  // reaches 300 on frame 5. Nothing happens on frame 6, hence Stationary, and the finger lifts on
  // frame 7.
  s.drag(1, {100, 500}, {300, 500}, 4).release(7);
  std::vector<Seen> want = {
      {0, C, {0, 0}, false},       {1, B, {100, 500}, false}, {1, M, {150, 500}, false},
      {1, M, {200, 500}, false},   {1, M, {250, 500}, false}, {1, M, {300, 500}, false},
      {1, S, {300, 500}, false},   {1, E, {300, 500}, false}, {0, C, {0, 0}, false},
  };
  EXPECT_EQ(play(s, 9), want);
  EXPECT_TRUE(s.finished());
}

TEST(ScriptedInputTest, MouseTapIsFire1ForOneFrameAndATouchOnPhones) {
  ScriptedInput s;
  // A tap is two events: down on frame 2 and up on frame 3. Fire1 therefore reads true on frame 2
  // only, while the mouse position stays where the tap put it.
  s.tap(2, {384, 100});
  auto desktop = play(s, 5);
  EXPECT_EQ(desktop[2], (Seen{0, C, {384, 100}, true}));
  EXPECT_EQ(desktop[3], (Seen{0, C, {384, 100}, false}));

  ScriptedInput phone;
  phone.tap(2, {384, 100});
  auto mirrored = play(phone, 5, true);
  EXPECT_EQ(mirrored[2], (Seen{1, B, {384, 100}, true}));
  // On the release frame the touch is still counted, with phase Ended, although Fire1 is already
  // false; it is gone one frame later.
  EXPECT_EQ(mirrored[3], (Seen{1, E, {384, 100}, false}));
  EXPECT_EQ(mirrored[4].touches, 0);
}

TEST(ScriptedInputTest, EventsAddedOutOfOrderPlayByFrameAndSameFrameInOrder) {
  ScriptedInput s;
  // The calls jump between frames 3, 1, 0 and 2 on purpose. Both texts belong to frame 1 and must
  // join in call order, giving "abc".
  s.keyTap(3, Key::BackQuote).text(1, "ab").text(1, "c").keyDown(0, Key::A).keyUp(2, Key::A);
  Input in;
  std::vector<std::string> log;
  for (int f = 0; f < 5; ++f) {
    s.feed(in, f);
    in.beginFrame();
    std::string line(in.textThisFrame());
    if (in.getKeyDown(Key::A)) line += "+A";
    if (in.getKeyUp(Key::A)) line += "-A";
    if (in.getKeyDown(Key::BackQuote)) line += "+`";
    if (in.getKeyUp(Key::BackQuote)) line += "-`";
    log.push_back(line);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"+A", "abc", "-A", "+`", "-`"}));
  // No call names frame 4: it comes from the key tap on frame 3, whose key goes up one frame
  // later.
  EXPECT_EQ(s.lastFrame(), 4);
}

TEST(ScriptedInputTest, QuitStopsTheRunningEngine) {
  Engine engine;
  // The engine's input system takes ownership of the source; the returned reference is used to add
  // events afterwards.
  auto& script = engine.system<InputSystem>()->addSource(std::make_unique<ScriptedInput>());
  script.quit(4);
  // The limit of 100 is well above the 5 frames expected, so a quit without effect would show in
  // the frame count. The frame that quits is still counted.
  engine.run(100);
  EXPECT_EQ(Time::frameCount(), 5u);  // frames 0..4 of the script
}

TEST(ScriptedInputTest, JsonFormPlaysLikeTheBuilder) {
  const char* json = R"({
    "pointer": "touch",
    "events": [
      { "frame": 1, "drag": { "from": [100, 500], "to": [300, 500], "frames": 4 } },
      { "frame": 7, "release": true },
      { "frame": 8, "pointer": "mouse", "tap": [5, 6] },
      { "frame": 9, "key": "Escape" },
      { "frame": 10, "pad": "Start" },
      { "frame": 10, "padAxis": { "axis": "LeftX", "value": -0.5 } },
      { "frame": 11, "focus": false }
    ] })";
  ScriptedInput fromJson;
  std::string error;
  ASSERT_TRUE(fromJson.parse(json, error)) << error;
  ScriptedInput built(PointerKind::Touch);
  built.drag(1, {100, 500}, {300, 500}, 4).release(7);
  // usePointer applies to the calls after it, so the earlier drag stays a touch. The JSON says the
  // same with a "pointer" key on the tap event itself.
  built.usePointer(PointerKind::Mouse).tap(8, {5, 6}).keyTap(9, Key::Escape);
  built.padTap(10, PadButton::Start).padAxis(10, PadAxis::LeftX, -0.5f).focus(11, false);
  EXPECT_EQ(fromJson.eventCount(), built.eventCount());
  EXPECT_EQ(play(fromJson, 12), play(built, 12));
  // play() records only touches, pointer position and Fire1, so the pad and focus events need a
  // pass of their own.
  ScriptedInput again;
  ASSERT_TRUE(again.parse(json, error)) << error;
  Input in;
  for (int f = 0; f < 12; ++f) {
    again.feed(in, f);
    in.beginFrame();
    EXPECT_EQ(in.getPadButtonDown(PadButton::Start), f == 10) << f;
    // An axis keeps its value from frame 10 onwards, whereas the button press and the focus loss
    // are each seen for a single frame.
    EXPECT_EQ(in.padAxis(PadAxis::LeftX), f >= 10 ? -0.5f : 0.f) << f;
    EXPECT_EQ(in.focusLostThisFrame(), f == 11) << f;
  }
}

TEST(ScriptedInputTest, BadScriptsAreRefusedWithTheReasonAndKeepTheOldScript) {
  struct Case {
    const char* json;
    // A fragment that must occur somewhere in the message, not the whole text.
    const char* error;
  } cases[] = {
      {"[1, 2", "not valid JSON"},
      {"[]", "must be a JSON object"},
      {R"({"events": {}})", "\"events\" must be an array"},
      {R"({"events": [], "speed": 2})", "unknown key \"speed\""},
      {R"({"pointer": "pen", "events": []})", "\"pointer\""},
      {R"({"events": [{"press": [1, 2]}]})", "event 0: \"frame\""},
      {R"({"events": [{"frame": -1, "press": [1, 2]}]})", "event 0: \"frame\""},
      {R"({"events": [{"frame": 1.5, "press": [1, 2]}]})", "event 0: \"frame\""},
      {R"({"events": [{"frame": 0, "press": [1]}]})", "\"press\" must be [x, y]"},
      {R"({"events": [{"frame": 0}]})", "needs one action"},
      {R"({"events": [{"frame": 0, "press": [1, 2], "move": [3, 4]}]})", "has both"},
      {R"({"events": [{"frame": 0, "tap": [0, 0]}, {"frame": 0, "hover": [1, 2]}]})",
       "event 1: unknown key \"hover\""},
      {R"({"events": [{"frame": 0, "key": "Shift"}]})", "must name a key"},
      {R"({"events": [{"frame": 0, "drag": {"from": [0, 0], "to": [1, 1]}}]})", "\"frames\""},
      {R"({"events": [{"frame": 0, "drag": {"from": [0, 0], "to": [1, 1], "frames": 0}}]})",
       "\"frames\""},
      {R"({"events": [{"frame": 0, "quit": false}]})", "\"quit\" must be true"},
      {R"({"events": [{"frame": 0, "finger": -2, "tap": [0, 0]}]})", "\"finger\""},
      {R"({"events": [{"frame": 0, "pad": "Z"}]})", "must name a pad button"},
      {R"({"events": [{"frame": 0, "padDown": 1}]})", "must name a pad button"},
      {R"({"events": [{"frame": 0, "padAxis": {"axis": "LeftZ", "value": 0}}]})", "\"padAxis\" must be"},
      {R"({"events": [{"frame": 0, "padAxis": {"axis": "LeftX", "value": 2}}]})", "\"padAxis\" must be"},
      {R"({"events": [{"frame": 0, "padAxis": {"axis": "LeftX"}}]})", "\"padAxis\" must be"},
      {R"({"events": [{"frame": 0, "focus": "lost"}]})", "\"focus\" must be true or false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ScriptedInput s;
    // This tap gives the script two events, a press and a release, which must still be there after
    // parse() has refused the new one.
    s.tap(0, {1, 1});
    std::string error;
    EXPECT_FALSE(s.parse(c.json, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(s.eventCount(), 2u);
  }
}

TEST(ScriptedInputTest, LoadFileNamesTheFileInErrors) {
  const vrtest::TempDir dir("vr_script_");
  const std::string good = dir.write("good.json", R"({"events": [{"frame": 3, "key": "F1"}]})");
  const std::string bad = dir.write("bad.json", R"({"events": [{"frame": 3}]})");
  ScriptedInput s;
  std::string error;
  EXPECT_TRUE(s.loadFile(good, error)) << error;
  // The key event is a tap, down on frame 3 and up on frame 4.
  EXPECT_EQ(s.lastFrame(), 4);
  EXPECT_FALSE(s.loadFile(bad, error));
  EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
  EXPECT_FALSE(s.loadFile((dir / "missing.json").string(), error));
  // `error` still held the message about bad.json, so finding this name shows that the failed open
  // wrote its own message.
  EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

}  // namespace
}  // namespace vr
