/*
 * Queues input events as they arrive and turns them into a steady per-frame picture. The push
 * functions tell the observer and append to the queue; the state changes when beginFrame replays
 * that queue, so queries give the same answer throughout a frame. A key, button or touch makes at
 * most one transition per frame, and an event that would make a second is carried to the next
 * frame with the later events of the same input. Mouse, touches and the Fire buttons are merged at
 * the end of beginFrame, once all events are applied.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/platform_id.h"

namespace vr {
namespace {

constexpr const char* kKeyNames[] = {"Unknown", "Escape", "Return", "Space", "Backspace", "Tab",
    "Up", "Down", "Left", "Right", "BackQuote", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "F11", "F12", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "Num0", "Num1", "Num2",
    "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9", "LeftAlt", "RightAlt"};
// The tables are indexed by enum value. This catches a missing or extra name but not a wrong
// order, so a new key needs its name at the same position.
static_assert(std::size(kKeyNames) == size_t(Key::RightAlt) + 1, "one name per key");

constexpr const char* kPadButtonNames[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick",
    "RightStick", "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};
static_assert(std::size(kPadButtonNames) == kPadButtonCount, "one name per pad button");
constexpr const char* kPadAxisNames[] = {"LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};
static_assert(std::size(kPadAxisNames) == kPadAxisCount, "one name per pad axis");

// A stick or trigger this far from rest is a deliberate use of the pad.
constexpr float kAxisInUse = 0.5f;

// A key or pad button goes down or up; false when it already changed this frame (it waits).
template <size_t N>
bool applyPress(std::bitset<N>& held, std::bitset<N>& changed, std::bitset<N>& down, std::bitset<N>& up, size_t i,
                bool pressed, bool& keysInUse) {
  // True means the event is used up, false that the caller must keep it. With down and up in one
  // frame, the down is applied and the up returns false, so the press stays visible for a whole
  // frame.
  if (held.test(i) == pressed) return true;  // repeats change nothing
  if (changed.test(i)) return false;
  held.set(i, pressed);
  changed.set(i);
  (pressed ? down : up).set(i);
  if (pressed) keysInUse = true;
  return true;
}

bool isEnded(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

}  // namespace

Key keyFromName(std::string_view name) {
  // Starts at 1 because entry 0 is the name of Key::Unknown, which is also the answer when nothing
  // matches.
  for (size_t i = 1; i < std::size(kKeyNames); ++i)
    if (name == kKeyNames[i]) return Key(i);
  return Key::Unknown;
}

const char* keyName(Key k) {
  size_t i = size_t(k);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "Unknown";
}

std::optional<PadButton> padButtonFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadButtonNames); ++i)
    if (name == kPadButtonNames[i]) return PadButton(i);
  return std::nullopt;
}

std::optional<PadAxis> padAxisFromName(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadAxisNames); ++i)
    if (name == kPadAxisNames[i]) return PadAxis(i);
  return std::nullopt;
}

const char* padButtonName(PadButton b) {
  size_t i = size_t(b);
  return i < std::size(kPadButtonNames) ? kPadButtonNames[i] : "Unknown";
}

const char* padAxisName(PadAxis a) {
  size_t i = size_t(a);
  return i < std::size(kPadAxisNames) ? kPadAxisNames[i] : "Unknown";
}

Input::Input() {
  // Room for a usual frame is reserved up front; clearing and swapping these vectors keeps their
  // capacity, so ordinary frames need no allocation.
  queue_.reserve(64);
  carry_.reserve(64);
  touches_.reserve(16);
  text_.reserve(64);
  pendingText_.reserve(64);
}

Input& Input::get() {
  static Input input;
  return input;
}

Touch Input::getTouch(int index) const {
  // An index out of range gives a canceled touch, which reads as already over rather than as a
  // finger that has just begun.
  if (index < 0 || index >= touchCount()) {
    Touch none;
    none.phase = TouchPhase::Canceled;
    return none;
  }
  return touches_[size_t(index)].touch;
}

int Input::buttonIndex(std::string_view name) const {
  if (name == "Fire1") return 0;
  if (name == "Fire2") return 1;
  if (name == "Fire3") return 2;
  warnUnknownButton(name);
  return -1;
}

void Input::warnUnknownButton(std::string_view name) const {
  // Each unknown name is logged once, since a caller may ask for it every frame.
  if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
  warned_.emplace_back(name);
  logLine("WARNING: Input button \"" + std::string(name) +
          "\" is not defined (the buttons are Fire1, Fire2 and Fire3)");
}

bool Input::getButton(std::string_view name) const {
  int i = buttonIndex(name);
  return i >= 0 && fire_[size_t(i)];
}

bool Input::getButtonDown(std::string_view name) const {
  int i = buttonIndex(name);
  // The edge comes from comparing the merged button with its state in the previous frame. A finger
  // landing while the mouse button is already held therefore gives no second down.
  return i >= 0 && fire_[size_t(i)] && !firePrev_[size_t(i)];
}

bool Input::getButtonUp(std::string_view name) const {
  int i = buttonIndex(name);
  return i >= 0 && !fire_[size_t(i)] && firePrev_[size_t(i)];
}

void Input::pushMouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons) return;
  // The observer gets the number of frames begun so far: an event reported with 5 is first
  // considered by the beginFrame that raises the count to 6. Rejected input returns before this,
  // so the observer sees just what is queued.
  if (observer_) observer_->onMouseButton(framesBegun_, button, down);
  queue_.push_back({EventKind::MouseButton, down, TouchPhase::Began, button, {}});
}

void Input::pushMouseMove(Vec2 position) {
  if (observer_) observer_->onMouseMove(framesBegun_, position);
  queue_.push_back({EventKind::MouseMove, false, TouchPhase::Began, 0, position});
}

void Input::pushTouch(int fingerId, TouchPhase phase, Vec2 position) {
  if (observer_) observer_->onTouch(framesBegun_, fingerId, phase, position);
  queue_.push_back({EventKind::Touch, false, phase, fingerId, position});
}

void Input::pushKey(Key k, bool down) {
  if (k == Key::Unknown || size_t(k) >= kKeyCount) return;
  if (observer_) observer_->onKey(framesBegun_, k, down);
  queue_.push_back({EventKind::Key, down, TouchPhase::Began, int(k), {}});
}

void Input::pushPadButton(PadButton b, bool down) {
  if (size_t(b) >= kPadButtonCount) return;
  if (observer_) observer_->onPadButton(framesBegun_, b, down);
  queue_.push_back({EventKind::PadButton, down, TouchPhase::Began, int(b), {}});
}

void Input::pushPadAxis(PadAxis a, float value) {
  if (size_t(a) >= kPadAxisCount || !(value == value)) return;  // NaN: no reading at all
  const bool trigger = a == PadAxis::TriggerLeft || a == PadAxis::TriggerRight;
  // The observer and the queue both get the clamped value. NaN has to be turned away first,
  // because clamp would pass it through.
  value = std::clamp(value, trigger ? 0.f : -1.f, 1.f);
  if (observer_) observer_->onPadAxis(framesBegun_, a, value);
  queue_.push_back({EventKind::PadAxis, false, TouchPhase::Began, int(a), {value, 0}});
}

void Input::pushFocus(bool focused) {
  if (observer_) observer_->onFocus(framesBegun_, focused);
  // The event's down flag carries the focus state here.
  queue_.push_back({EventKind::Focus, focused, TouchPhase::Began, 0, {}});
}

void Input::pushText(std::string_view utf8) {
  if (observer_) observer_->onText(framesBegun_, utf8);
  // Text bypasses the event queue: pieces pushed between two frames are joined and all appear in
  // the next one, even when key events have to wait.
  pendingText_.append(utf8);
}

bool Input::mouseAsTouch() const {
  // An explicit setting wins; without one, mobile platforms mirror the mouse and others do not.
  return mouseAsTouch_ ? *mouseAsTouch_ : Platform::isMobile();
}

void Input::reset() {
  // Also drops queued events and the mirroring override. The observer and the list of names
  // already warned about stay.
  framesBegun_ = 0;
  queue_.clear();
  carry_.clear();
  touches_.clear();
  pendingText_.clear();
  text_.clear();
  keys_.reset();
  keysDown_.reset();
  keysUp_.reset();
  keysChanged_.reset();
  pad_.reset();
  padDown_.reset();
  padUp_.reset();
  padChanged_.reset();
  axes_.fill(0);
  axesPrev_.fill(0);
  focused_ = true;
  focusLost_ = false;
  keysInUse_ = false;
  mouseHeld_.fill(false);
  mouseChanged_.fill(false);
  fire_.fill(false);
  firePrev_.fill(false);
  mouse_ = {};
  mousePosition_ = {};
  mouseAsTouch_.reset();
}

Input::TouchState* Input::findTouch(int id, bool mouse) {
  // The mouse flag is part of the identity, so a real finger that happens to have the mouse's id
  // is kept apart from the mirrored touch.
  for (TouchState& t : touches_)
    if (t.mouse == mouse && t.touch.fingerId == id) return &t;
  return nullptr;
}

bool Input::fingerDown() const {
  // The mirrored mouse touch is left out because its button is already counted through mouseHeld_.
  for (const TouchState& t : touches_)
    if (!t.mouse && !isEnded(t.touch.phase)) return true;
  return false;
}

bool Input::applyTouch(int id, TouchPhase phase, Vec2 pos, bool mouse) {
  // As in applyPress, false asks the caller to keep the event for the next frame.
  TouchState* t = findTouch(id, mouse);
  if (!isEnded(phase)) {
    if (!t) {
      TouchState s;
      s.touch.fingerId = id;
      s.touch.position = pos;
      s.touch.phase = TouchPhase::Began;
      s.start = pos;
      s.mouse = mouse;
      // Marks the touch as having used its one transition, so an end in the same frame waits and
      // Began can be seen.
      s.changed = true;
      // The mirrored mouse goes to the front and fingers to the back, so it has index 0 while it
      // lasts.
      if (mouse)
        touches_.insert(touches_.begin(), s);
      else
        touches_.push_back(s);
      return true;
    }
    if (isEnded(t->touch.phase)) return false;  // lifted this frame: the new press waits
    t->touch.position = pos;  // a Began for a finger that is down counts as a move
    return true;
  }
  if (!t || isEnded(t->touch.phase)) return true;  // nothing to end
  if (t->changed) return false;                     // began this frame: the end waits
  t->touch.phase = phase;
  t->touch.position = pos;
  t->changed = true;
  return true;
}

bool Input::apply(const Event& e, bool mirror) {
  switch (e.kind) {
    case EventKind::MouseButton: {
      size_t b = size_t(e.code);
      if (mouseHeld_[b] == e.down) return true;  // repeats change nothing
      if (mouseChanged_[b]) return false;
      mouseHeld_[b] = e.down;
      mouseChanged_[b] = true;
      // A mouse press or a new touch hands control back to the pointer; releases leave the flag
      // alone.
      if (e.down) keysInUse_ = false;
      // The mirrored touch starts at mouse_, so moves queued before the press must already have
      // been applied.
      if (b == 0 && mirror)
        applyTouch(kMouseFingerId, e.down ? TouchPhase::Began : TouchPhase::Ended, mouse_, true);
      return true;
    }
    case EventKind::MouseMove:
      // The pointer is tracked even without mirroring.
      mouse_ = e.position;
      if (mirror)
        if (TouchState* t = findTouch(kMouseFingerId, true); t && !isEnded(t->touch.phase))
          t->touch.position = mouse_;
      return true;
    case EventKind::Touch:
      if (e.phase == TouchPhase::Began) keysInUse_ = false;
      return applyTouch(e.code, e.phase, e.position, false);
    case EventKind::Key:
      return applyPress(keys_, keysChanged_, keysDown_, keysUp_, size_t(e.code), e.down, keysInUse_);
    case EventKind::PadButton:
      return applyPress(pad_, padChanged_, padDown_, padUp_, size_t(e.code), e.down, keysInUse_);
    case EventKind::PadAxis: {
      float& v = axes_[size_t(e.code)];
      // Only crossing the threshold counts: 0.2 to 0.7 marks the pad as in use, 0.7 to 0.9 does
      // not. A stick that stays pushed thus cannot take control back after a touch.
      if (std::fabs(e.position.x) >= kAxisInUse && std::fabs(v) < kAxisInUse) keysInUse_ = true;
      v = e.position.x;
      return true;
    }
    case EventKind::Focus:
      // The loss is remembered for the whole frame, even if focus returns later in the same queue.
      if (focused_ && !e.down) focusLost_ = true;
      focused_ = e.down;
      return true;
  }
  return true;
}

void Input::beginFrame() {
  ++framesBegun_;
  bool mirror = mouseAsTouch();
  keysDown_.reset();
  keysUp_.reset();
  keysChanged_.reset();
  padDown_.reset();
  padUp_.reset();
  padChanged_.reset();
  // The previous values have to be copied before events are applied, or edge tests on the sticks
  // would compare a value with itself.
  axesPrev_ = axes_;
  focusLost_ = false;
  mouseChanged_.fill(false);
  firePrev_ = fire_;
  // Text gathered since the last frame becomes readable, and last frame's buffer is emptied for
  // reuse.
  text_.swap(pendingText_);
  pendingText_.clear();

  // Touches that ended last frame are gone; the rest start the frame at rest.
  std::erase_if(touches_, [](const TouchState& t) { return isEnded(t.touch.phase); });
  for (TouchState& t : touches_) {
    t.touch.phase = TouchPhase::Stationary;
    // The position at the start of the frame is the base for this frame's delta.
    t.start = t.touch.position;
    t.changed = false;
    if (t.mouse && !mirror) {  // mirroring was switched off while the button was held
      t.touch.phase = TouchPhase::Ended;
      t.changed = true;
    }
  }

  // Apply in order; once an input has to wait, its later events wait too so order holds.
  std::bitset<kKeyCount> keyWaits;
  std::bitset<kPadButtonCount> padWaits;
  bool mouseWaits = false;
  int fingerWaits[16];
  int fingerWaitCount = 0;
  auto fingerWaiting = [&](int id) {
    for (int i = 0; i < fingerWaitCount; ++i)
      if (fingerWaits[i] == id) return true;
    return false;
  };
  carry_.clear();
  // For a key pushed down, up, down in one frame, the first down is applied and the other two are
  // carried. The next frame applies the up and the one after it the second down.
  for (const Event& e : queue_) {
    bool waiting = false;
    switch (e.kind) {
      case EventKind::MouseButton:
      // Button and move events wait together, so a move queued after a delayed release cannot
      // shift the position where that release happens.
      case EventKind::MouseMove: waiting = mouseWaits; break;
      case EventKind::Touch: waiting = fingerWaiting(e.code); break;
      case EventKind::Key: waiting = keyWaits.test(size_t(e.code)); break;
      case EventKind::PadButton: waiting = padWaits.test(size_t(e.code)); break;
      // Axis and focus events are always accepted by apply, so they need no waiting list.
      case EventKind::PadAxis:
      case EventKind::Focus: break;
    }
    if (!waiting && apply(e, mirror)) continue;
    carry_.push_back(e);
    switch (e.kind) {
      case EventKind::MouseButton:
      case EventKind::MouseMove: mouseWaits = true; break;
      case EventKind::Touch:
        if (!fingerWaiting(e.code) && fingerWaitCount < 16) fingerWaits[fingerWaitCount++] = e.code;
        break;
      case EventKind::Key: keyWaits.set(size_t(e.code)); break;
      case EventKind::PadButton: padWaits.set(size_t(e.code)); break;
      case EventKind::PadAxis:
      case EventKind::Focus: break;
    }
  }
  // Carried events become the head of the queue, and anything pushed later lands behind them,
  // which keeps the order across frames.
  queue_.swap(carry_);
  carry_.clear();

  for (TouchState& t : touches_) {
    // A touch that began this frame keeps Began even if it moved: begun at x 10 and moved to 15,
    // it reports Began with a delta of 5. One that moves and returns to its start stays
    // Stationary.
    if (t.touch.phase == TouchPhase::Stationary && !(t.touch.position == t.start))
      t.touch.phase = TouchPhase::Moved;
    t.touch.deltaPosition = t.touch.position - t.start;
  }

  for (size_t b = 0; b < fire_.size(); ++b) fire_[b] = mouseHeld_[b];
  // The real pointer stays in mouse_, so the reported position falls back to it once no finger is
  // left.
  mousePosition_ = mouse_;
  if (mirror) {
    fire_[0] = fire_[0] || fingerDown();
    // A held mouse button keeps the pointer's own position. Otherwise the first finger in the list
    // supplies it, including one that ended this frame, so the release is reported where the
    // finger lifted.
    if (!mouseHeld_[0])
      for (const TouchState& t : touches_)
        if (!t.mouse) {
          mousePosition_ = t.touch.position;
          break;
        }
  }
}

}  // namespace vr
