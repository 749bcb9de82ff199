// The input recorder: what a run pushed into Input, written as a script, replays to the same
// frame-by-frame state.
#include "platform/input/input_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/scripted_input.h"

namespace vr {
namespace {

// Everything the game can read of one frame that the recorder must reproduce.
struct Frame {
  int touches = 0;
  TouchPhase phase = TouchPhase::Canceled;
  Vec2 touchPos;
  bool fire = false, fireDown = false, fireUp = false;
  Vec2 mouse;
  bool keyA = false, keyADown = false;
  std::string text;
  bool padA = false, padStartDown = false, focusLost = false;
  float stick = 0;
  bool operator==(const Frame& o) const {
    return touches == o.touches && phase == o.phase && touchPos.x == o.touchPos.x && touchPos.y == o.touchPos.y &&
           fire == o.fire && fireDown == o.fireDown && fireUp == o.fireUp && mouse.x == o.mouse.x &&
           mouse.y == o.mouse.y && keyA == o.keyA && keyADown == o.keyADown && text == o.text && padA == o.padA &&
           padStartDown == o.padStartDown && focusLost == o.focusLost && stick == o.stick;
  }
};

Frame read(const Input& in) {
  Frame f;
  f.touches = in.touchCount();
  Touch t = in.getTouch(0);
  f.phase = t.phase;
  f.touchPos = t.position;
  f.fire = in.getButton("Fire1");
  f.fireDown = in.getButtonDown("Fire1");
  f.fireUp = in.getButtonUp("Fire1");
  f.mouse = in.mousePosition();
  f.keyA = in.getKey(Key::A);
  f.keyADown = in.getKeyDown(Key::A);
  f.text = std::string(in.textThisFrame());
  f.padA = in.getPadButton(PadButton::A);
  f.padStartDown = in.getPadButtonDown(PadButton::Start);
  f.focusLost = in.focusLostThisFrame();
  f.stick = in.padAxis(PadAxis::LeftX);
  return f;
}

TEST(InputRecorderTest, ARecordedRunReplaysFrameForFrame) {
  Input live;
  live.setMouseAsTouch(false);
  std::vector<Frame> seen;
  std::string json;
  {
    InputRecorder rec(live);
    // A player: hovers, holds and drags the mouse, taps (press and release in one frame, held
    // back by the input layer), a finger drags, a key and some text.
    for (int f = 0; f < 40; ++f) {
      if (f == 1) live.pushMouseMove({100, 200});
      if (f == 3) {
        live.pushMouseMove({110, 200});
        live.pushMouseButton(0, true);
      }
      if (f > 3 && f < 12) live.pushMouseMove({110.f + 7.5f * float(f), 200});
      if (f == 12) live.pushMouseButton(0, false);
      if (f == 15) {
        live.pushMouseButton(0, true);
        live.pushMouseButton(0, false);
      }
      if (f == 20) live.pushTouch(0, TouchPhase::Began, {300, 400});
      if (f > 20 && f < 26) live.pushTouch(0, TouchPhase::Moved, {300.f + float(f), 400});
      if (f == 26) live.pushTouch(0, TouchPhase::Ended, {326, 400});
      if (f == 30) live.pushKey(Key::A, true);
      if (f == 31) live.pushKey(Key::A, false);
      if (f == 33) live.pushText("go!");
      // A pad: the pedal held, the stick swept through readings that are no round decimals,
      // Start tapped quicker than a frame; the window loses its focus.
      if (f == 34) live.pushPadButton(PadButton::A, true);
      if (f > 34 && f < 38) live.pushPadAxis(PadAxis::LeftX, -1.f / 3.f * float(f - 34));
      if (f == 36) {
        live.pushPadButton(PadButton::Start, true);
        live.pushPadButton(PadButton::Start, false);
      }
      if (f == 37) live.pushFocus(false);
      if (f == 38) live.pushPadButton(PadButton::A, false);
      live.beginFrame();
      seen.push_back(read(live));
    }
    json = rec.toJson();
  }
  ScriptedInput script;
  std::string error;
  ASSERT_TRUE(script.parse(json, error)) << error << "\n" << json;
  Input replay;
  replay.setMouseAsTouch(false);
  for (int f = 0; f < 40; ++f) {
    script.feed(replay, f);
    replay.beginFrame();
    EXPECT_EQ(read(replay), seen[size_t(f)]) << "frame " << f;
  }
}

}  // namespace
}  // namespace vr
