#pragma once
// Pointer, touch and keyboard state of the current frame. Backends and scripts push events at
// any time; they are queued and applied at the next frame start (the input system's frameBegin),
// so everything the game reads during a frame describes that frame's start.
//
// Each key, mouse button and finger changes state at most once per frame: a release queued in
// the same frame as its press (a quick click or tap) is held back to the next frame, so no press
// is ever invisible to code that polls "held". Down and up flags last exactly one frame. A touch
// goes Began -> Moved/Stationary -> Ended (or Canceled) and is gone the frame after it ended.
//
// On phone platforms (Platform::isMobile()) the left mouse button also appears as the first
// touch (fingerId kMouseFingerId), and "Fire1" and mousePosition() follow the first finger, so a
// mouse or a script can play touch-only code. On the desktop and in the editor the two stay
// apart: game code there reads both touches and the mouse, and mirroring would report every
// mouse click twice. setMouseAsTouch() overrides the choice.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/vec.h"

namespace vr {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // virtual-screen units, origin bottom-left, y up
  Vec2 deltaPosition;  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

enum class Key { Unknown, Escape, Return, Space, Backspace, Tab, Up, Down, Left, Right, BackQuote,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, LeftAlt, RightAlt };

// The key of an enumerator name ("Escape", "A", "Num5", "BackQuote"); Unknown for anything else.
Key keyFromName(std::string_view name);
// The enumerator name of a key ("Unknown" for Key::Unknown).
const char* keyName(Key k);

// The buttons of a game controller, in the standard layout (A is the lower face button).
enum class PadButton { A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight };
// Its axes: sticks from -1 to 1 (x to the right, y up), triggers from 0 to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
inline constexpr size_t kPadButtonCount = size_t(PadButton::DPadRight) + 1;
inline constexpr size_t kPadAxisCount = size_t(PadAxis::TriggerRight) + 1;

// The button or axis of an enumerator name ("A", "Start", "DPadUp"; "LeftX", "TriggerRight");
// nullopt for anything else.
std::optional<PadButton> padButtonFromName(std::string_view name);
std::optional<PadAxis> padAxisFromName(std::string_view name);
const char* padButtonName(PadButton b);
const char* padAxisName(PadAxis a);

// Sees every event pushed into Input, as it is pushed (a recorder writes them as a script).
class InputObserver {
 public:
  virtual ~InputObserver() = default;
  // `frame`: index of the frame start that will apply the event (Input::framesBegun()).
  virtual void onMouseButton(int64_t frame, int button, bool down) = 0;
  virtual void onMouseMove(int64_t frame, Vec2 position) = 0;
  virtual void onTouch(int64_t frame, int fingerId, TouchPhase phase, Vec2 position) = 0;
  virtual void onKey(int64_t frame, Key k, bool down) = 0;
  virtual void onText(int64_t frame, std::string_view utf8) = 0;
  virtual void onPadButton(int64_t, PadButton, bool) {}
  virtual void onPadAxis(int64_t, PadAxis, float) {}
  virtual void onFocus(int64_t, bool) {}
};

class Input {
 public:
  // Finger id of the touch that mirrors the left mouse button.
  static constexpr int kMouseFingerId = -1;
  static constexpr int kMouseButtons = 5;  // left, right, middle, two side buttons

  Input();
  // The process-wide input state (the one the input system steps).
  static Input& get();

  // -- read by the game during a frame (state as of this frame's start) --
  int touchCount() const { return int(touches_.size()); }
  // 0 <= index < touchCount(); outside that, a Canceled touch at the origin.
  Touch getTouch(int index) const;
  // "Fire1", "Fire2", "Fire3": left, right, middle mouse button; "Fire1" also follows the first
  // finger on phone platforms. Any other name logs one warning and reads false.
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;  // went down this frame
  bool getButtonUp(std::string_view name) const;    // went up this frame
  Vec2 mousePosition() const { return mousePosition_; }
  bool getKey(Key k) const { return keys_.test(size_t(k)); }
  bool getKeyDown(Key k) const { return keysDown_.test(size_t(k)); }
  bool getKeyUp(Key k) const { return keysUp_.test(size_t(k)); }
  // Text typed before this frame started (UTF-8); empty when none.
  std::string_view textThisFrame() const { return text_; }
  // Game controllers: every connected pad counts as one (the backend merges them).
  bool getPadButton(PadButton b) const { return pad_.test(size_t(b)); }
  bool getPadButtonDown(PadButton b) const { return padDown_.test(size_t(b)); }
  bool getPadButtonUp(PadButton b) const { return padUp_.test(size_t(b)); }
  float padAxis(PadAxis a) const { return axes_[size_t(a)]; }
  // The axis as it was at the previous frame's start (edges of a stick pushed past a point).
  float padAxisPrevious(PadAxis a) const { return axesPrev_[size_t(a)]; }
  // Whether the window has the keyboard focus and is not minimised (true without a window).
  bool windowFocused() const { return focused_; }
  // The window lost its focus (or was minimised) since the previous frame start.
  bool focusLostThisFrame() const { return focusLost_; }
  // The latest press came from a key or a pad, not from the mouse or a finger.
  bool keysInUse() const { return keysInUse_; }

  // -- fed by backends and scripted input; queued, applied at the next frame start --
  void pushMouseButton(int button, bool down);  // 0 = left; others outside 0..4 are ignored
  void pushMouseMove(Vec2 position);
  void pushTouch(int fingerId, TouchPhase phase, Vec2 position);
  void pushKey(Key k, bool down);
  void pushText(std::string_view utf8);
  void pushPadButton(PadButton b, bool down);
  void pushPadAxis(PadAxis a, float value);  // clamped to the axis's range
  // The window gained (true) or lost (false) the focus; minimising counts as a loss.
  void pushFocus(bool focused);

  // Every pushed event is shown to `observer` from now on (null: none). Not owned.
  void setObserver(InputObserver* observer) { observer_ = observer; }
  // How many frame starts have applied the queue so far.
  int64_t framesBegun() const { return framesBegun_; }
  // -- stepping --
  // Applies the queued events; called once at each frame start by the input system.
  void beginFrame();
  // Forgets every state and queued event (a new engine starts from rest).
  void reset();
  // Forces mouse-to-touch mirroring on or off; nullopt restores the platform's choice.
  void setMouseAsTouch(std::optional<bool> on) { mouseAsTouch_ = on; }
  bool mouseAsTouch() const;

 private:
  static constexpr size_t kKeyCount = size_t(Key::RightAlt) + 1;
  enum class EventKind : uint8_t { MouseButton, MouseMove, Touch, Key, PadButton, PadAxis, Focus };
  struct Event {
    EventKind kind;
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    int code = 0;  // button, finger id or key
    Vec2 position;
  };
  struct TouchState {
    Touch touch;
    Vec2 start;  // position at this frame's start
    bool mouse = false;
    bool changed = false;  // began or ended this frame
  };
  // Applies one event; false when it must wait for the next frame.
  bool apply(const Event& e, bool mirror);
  bool applyTouch(int id, TouchPhase phase, Vec2 pos, bool mouse);
  TouchState* findTouch(int id, bool mouse);
  bool fingerDown() const;
  void warnUnknownButton(std::string_view name) const;
  int buttonIndex(std::string_view name) const;

  std::vector<Event> queue_;
  std::vector<Event> carry_;
  std::vector<TouchState> touches_;  // the mouse's mirror first, then fingers by start
  std::string pendingText_;
  std::string text_;
  std::bitset<kKeyCount> keys_, keysDown_, keysUp_, keysChanged_;
  std::bitset<kPadButtonCount> pad_, padDown_, padUp_, padChanged_;
  std::array<float, kPadAxisCount> axes_{}, axesPrev_{};
  bool focused_ = true, focusLost_ = false, keysInUse_ = false;
  std::array<bool, kMouseButtons> mouseHeld_{};
  std::array<bool, kMouseButtons> mouseChanged_{};
  std::array<bool, 3> fire_{}, firePrev_{};
  Vec2 mouse_;
  Vec2 mousePosition_;
  std::optional<bool> mouseAsTouch_;
  mutable std::vector<std::string> warned_;
  InputObserver* observer_ = nullptr;
  int64_t framesBegun_ = 0;
};

}  // namespace vr
