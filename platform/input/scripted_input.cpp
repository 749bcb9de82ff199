/*
 * Builds a list of input events by frame and plays them into Input. The builder calls only append
 * to events_, in any frame order and even while the script is running; feed() sorts the indices of
 * what is still unpushed and pushes all that is due. Pointer positions and held state are tracked
 * at push time, not at build time, so a release without a position ends where the pointer was last
 * pushed to.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>
#include <numeric>

#include "platform/loop/engine.h"

namespace vr {

// Takes the pointer kind in force at this call, so a later usePointer() leaves events already
// added alone.
ScriptedInput::Event ScriptedInput::make(int64_t frame, Op op, int finger, Vec2 pos) const {
  Event e;
  e.frame = frame;
  e.op = op;
  e.pointer = pointer_;
  e.finger = finger;
  e.pos = pos;
  return e;
}

// Negative frames become 0. Setting dirty_ makes the next feed() rebuild order_, and keeps
// finished() false until then.
ScriptedInput& ScriptedInput::add(Event e) {
  e.frame = std::max<int64_t>(e.frame, 0);
  events_.push_back(std::move(e));
  dirty_ = true;
  return *this;
}

ScriptedInput& ScriptedInput::press(int64_t frame, Vec2 pos, int finger) {
  return add(make(frame, Op::Down, finger, pos));
}

ScriptedInput& ScriptedInput::moveTo(int64_t frame, Vec2 pos, int finger) {
  return add(make(frame, Op::Move, finger, pos));
}

ScriptedInput& ScriptedInput::release(int64_t frame, int finger) {
  return add(make(frame, Op::Up, finger, {}));
}

ScriptedInput& ScriptedInput::releaseAt(int64_t frame, Vec2 pos, int finger) {
  return add(make(frame, Op::UpAt, finger, pos));
}

ScriptedInput& ScriptedInput::drag(int64_t frame, Vec2 from, Vec2 to, int frames, int finger) {
  press(frame, from, finger);
  int n = std::max(frames, 1);
  // Step n has a factor of exactly 1, so the last move reaches `to`. With frame 20, x from 100 to
  // 600 and 5 frames, the moves at frames 21 to 25 go to 200, 300, 400, 500 and 600.
  for (int i = 1; i <= n; ++i) moveTo(frame + i, Vec2::lerp(from, to, float(i) / float(n)), finger);
  return *this;
}

ScriptedInput& ScriptedInput::tap(int64_t frame, Vec2 pos, int finger) {
  press(frame, pos, finger);
  return release(frame + 1, finger);
}

ScriptedInput& ScriptedInput::keyDown(int64_t frame, Key k) {
  Event e = make(frame, Op::KeyDown, 0, {});
  e.key = k;
  return add(std::move(e));
}

ScriptedInput& ScriptedInput::keyUp(int64_t frame, Key k) {
  Event e = make(frame, Op::KeyUp, 0, {});
  e.key = k;
  return add(std::move(e));
}

ScriptedInput& ScriptedInput::keyTap(int64_t frame, Key k) {
  keyDown(frame, k);
  return keyUp(frame + 1, k);
}

ScriptedInput& ScriptedInput::text(int64_t frame, std::string utf8) {
  Event e = make(frame, Op::Text, 0, {});
  e.text = std::move(utf8);
  return add(std::move(e));
}

ScriptedInput& ScriptedInput::padDown(int64_t frame, PadButton b) {
  Event e = make(frame, Op::PadDown, 0, {});
  e.code = int(b);
  return add(std::move(e));
}

ScriptedInput& ScriptedInput::padUp(int64_t frame, PadButton b) {
  Event e = make(frame, Op::PadUp, 0, {});
  e.code = int(b);
  return add(std::move(e));
}

ScriptedInput& ScriptedInput::padTap(int64_t frame, PadButton b) {
  padDown(frame, b);
  return padUp(frame + 1, b);
}

ScriptedInput& ScriptedInput::padAxis(int64_t frame, PadAxis a, float value) {
  // The axis value travels in pos.x, as Event has no float field of its own; push() reads it back
  // from there.
  Event e = make(frame, Op::PadAxis, 0, {value, 0});
  e.code = int(a);
  return add(std::move(e));
}

ScriptedInput& ScriptedInput::focus(int64_t frame, bool focused) {
  Event e = make(frame, Op::Focus, 0, {});
  e.code = focused ? 1 : 0;
  return add(std::move(e));
}

ScriptedInput& ScriptedInput::quit(int64_t frame) { return add(make(frame, Op::Quit, 0, {})); }

int64_t ScriptedInput::lastFrame() const {
  int64_t last = -1;
  for (const Event& e : events_) last = std::max(last, e.frame);
  return last;
}

void ScriptedInput::sortIfNeeded() {
  if (!dirty_) return;
  dirty_ = false;
  order_.clear();
  // Pushed events are left out, so adding to a running script never replays them. Frames 5, 2, 5
  // give the order 1, 0, 2: the stable sort keeps equal frames as they were added.
  for (size_t i = 0; i < events_.size(); ++i)
    if (!events_[i].pushed) order_.push_back(i);
  std::stable_sort(order_.begin(), order_.end(),
                   [this](size_t a, size_t b) { return events_[a].frame < events_[b].frame; });
  next_ = 0;
}

// The mouse is one pointer whatever finger was given. The reference is good only until the next
// call, which may grow last_ and move its entries.
ScriptedInput::Last& ScriptedInput::last(PointerKind pointer, int finger) {
  if (pointer == PointerKind::Mouse) finger = 0;
  for (Last& l : last_)
    if (l.pointer == pointer && l.finger == finger) return l;
  last_.push_back({pointer, finger, {}, false});
  return last_.back();
}

void ScriptedInput::push(Input& input, const Event& e) {
  bool mouse = e.pointer == PointerKind::Mouse;
  switch (e.op) {
    case Op::Down: {
      Last& l = last(e.pointer, e.finger);
      l.pos = e.pos;
      l.down = true;
      if (mouse) {
        // The move goes first so that the button goes down at the new position, which is also
        // where an InputRecorder then notes the press.
        input.pushMouseMove(e.pos);
        input.pushMouseButton(0, true);
      } else {
        input.pushTouch(e.finger, TouchPhase::Began, e.pos);
      }
      break;
    }
    case Op::Move: {
      Last& l = last(e.pointer, e.finger);
      l.pos = e.pos;
      if (mouse)
        input.pushMouseMove(e.pos);
      else if (l.down)  // a finger that is not down has nowhere to hover
        input.pushTouch(e.finger, TouchPhase::Moved, e.pos);
      break;
    }
    case Op::Up:
    case Op::UpAt: {
      Last& l = last(e.pointer, e.finger);
      if (e.op == Op::UpAt) l.pos = e.pos;
      l.down = false;
      if (mouse) {
        input.pushMouseMove(l.pos);
        input.pushMouseButton(0, false);
      } else {
        input.pushTouch(e.finger, TouchPhase::Ended, l.pos);
      }
      break;
    }
    case Op::KeyDown: input.pushKey(e.key, true); break;
    case Op::KeyUp: input.pushKey(e.key, false); break;
    case Op::Text: input.pushText(e.text); break;
    case Op::PadDown: input.pushPadButton(PadButton(e.code), true); break;
    case Op::PadUp: input.pushPadButton(PadButton(e.code), false); break;
    case Op::PadAxis: input.pushPadAxis(PadAxis(e.code), e.pos.x); break;
    case Op::Focus: input.pushFocus(e.code != 0); break;
    case Op::Quit:
      if (Engine* engine = Engine::current()) engine->requestQuit();
      break;
  }
}

void ScriptedInput::feed(Input& input, int64_t frame) {
  sortIfNeeded();
  // Uses <= so that events added late, for a frame already past, go out on the next feed instead
  // of being lost.
  while (next_ < order_.size() && events_[order_[next_]].frame <= frame) {
    Event& e = events_[order_[next_++]];
    e.pushed = true;
    push(input, e);
  }
}

}  // namespace vr
