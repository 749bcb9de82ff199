#pragma once
// A timeline of input events by frame number, fed into Input one frame at a time: tests and
// automation play the game with it the way a player would (press, drag, release, keys).
// Frame 0 is the first frame the script is fed; events of frame N are visible during frame N.
// Events of one frame are pushed in the order they were added.
//
// The pointer is the mouse's left button or a finger. The mouse works on every platform (it is
// mirrored as a touch on phones); a finger is a real touch.
//
// JSON form (loadFile / parse):
//   { "pointer": "mouse",                       // or "touch"; default "mouse"
//     "events": [
//       { "frame": 10, "press": [384, 200] },
//       { "frame": 12, "move": [420, 200] },
//       { "frame": 20, "drag": { "from": [100, 500], "to": [600, 500], "frames": 30 } },
//       { "frame": 60, "release": true },       // or a position: "release": [600, 500]
//       { "frame": 70, "tap": [384, 100] },     // press, release on the next frame
//       { "frame": 80, "key": "BackQuote" },    // key tap; "keyDown" / "keyUp" hold and let go
//       { "frame": 90, "text": "money" },
//       { "frame": 91, "pad": "A" },            // pad button tap; "padDown" / "padUp" hold and let go
//       { "frame": 92, "padAxis": { "axis": "LeftX", "value": -1 } },  // stays until changed
//       { "frame": 95, "focus": false },        // the window loses (false) or gains (true) focus
//       { "frame": 99, "quit": true } ] }       // asks the running engine to stop
// Pointer events take an optional "finger" (touch id, default 0) and "pointer" override.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/math/vec.h"

namespace vr {

enum class PointerKind { Mouse, Touch };

class ScriptedInput final : public InputSource {
 public:
  explicit ScriptedInput(PointerKind pointer = PointerKind::Mouse) : pointer_(pointer) {}

  // -- building; each returns *this so calls chain --
  // Pointer goes down at `pos` on `frame`.
  ScriptedInput& press(int64_t frame, Vec2 pos, int finger = 0);
  // Pointer moves to `pos` on `frame` (held or not).
  ScriptedInput& moveTo(int64_t frame, Vec2 pos, int finger = 0);
  // Pointer goes up on `frame` where it last was.
  ScriptedInput& release(int64_t frame, int finger = 0);
  // Pointer goes up on `frame` at `pos`.
  ScriptedInput& releaseAt(int64_t frame, Vec2 pos, int finger = 0);
  // Press at `from` on `frame`, then evenly spaced moves reaching `to` on `frame + frames`; the
  // pointer stays down (release it yourself). frames <= 0 jumps to `to` on the next frame.
  ScriptedInput& drag(int64_t frame, Vec2 from, Vec2 to, int frames, int finger = 0);
  // Press on `frame`, release on the next frame.
  ScriptedInput& tap(int64_t frame, Vec2 pos, int finger = 0);
  ScriptedInput& keyDown(int64_t frame, Key k);
  ScriptedInput& keyUp(int64_t frame, Key k);
  // Key down on `frame`, up on the next frame.
  ScriptedInput& keyTap(int64_t frame, Key k);
  ScriptedInput& text(int64_t frame, std::string utf8);
  ScriptedInput& padDown(int64_t frame, PadButton b);
  ScriptedInput& padUp(int64_t frame, PadButton b);
  // Pad button down on `frame`, up on the next frame.
  ScriptedInput& padTap(int64_t frame, PadButton b);
  // The axis reads `value` from `frame` on.
  ScriptedInput& padAxis(int64_t frame, PadAxis a, float value);
  ScriptedInput& focus(int64_t frame, bool focused);
  // Asks Engine::current() to stop after `frame`.
  ScriptedInput& quit(int64_t frame);
  // The pointer kind used by the calls that follow.
  ScriptedInput& usePointer(PointerKind kind) {
    pointer_ = kind;
    return *this;
  }

  // Replaces the script with the JSON text; false with a one-line reason (naming the event) on
  // bad input, leaving the script as it was.
  bool parse(std::string_view json, std::string& error);
  // Same, from a file.
  bool loadFile(const std::string& path, std::string& error);

  // The last frame that has an event; -1 when empty.
  int64_t lastFrame() const;
  size_t eventCount() const { return events_.size(); }
  // Every event has been pushed.
  bool finished() const { return next_ >= order_.size() && !dirty_; }

  void feed(Input& input, int64_t frame) override;

 private:
  enum class Op : uint8_t { Down, Move, Up, UpAt, KeyDown, KeyUp, Text, Quit, PadDown, PadUp, PadAxis, Focus };
  struct Event {
    int64_t frame = 0;
    Op op = Op::Move;
    PointerKind pointer = PointerKind::Mouse;
    int finger = 0;
    Vec2 pos;
    Key key = Key::Unknown;
    int code = 0;  // pad button or axis; focus: 1 gained, 0 lost
    std::string text;
    bool pushed = false;
  };
  Event make(int64_t frame, Op op, int finger, Vec2 pos) const;
  ScriptedInput& add(Event e);
  void sortIfNeeded();
  void push(Input& input, const Event& e);

  PointerKind pointer_;
  std::vector<Event> events_;   // in the order added
  std::vector<size_t> order_;   // events_ not yet pushed, sorted by frame, stable
  size_t next_ = 0;             // next entry of order_ to push
  bool dirty_ = false;
  struct Last {
    PointerKind pointer;
    int finger;
    Vec2 pos;
    bool down;
  };
  Last& last(PointerKind pointer, int finger);
  std::vector<Last> last_;  // where each pointer last was, for releases without a position
};

}  // namespace vr
