/*
 * Translates SDL events into pushes on an Input, one event per forward() call, and drops events it
 * has no mapping for. Mouse and touch positions pass through the letterbox first, and touches also
 * get a small reusable id from fingerSlot(). Controller events take two steps: the event updates
 * the state of its own Pad, then pushButton() or pushAxis() merges all pads and pushes only if the
 * merged value changed. A controller must therefore be registered by padAdded() before its button
 * and axis events count.
 */
#include "platform/window/sdl_input_bridge.h"

#include <SDL.h>

#include <cmath>

#include "platform/base/log.h"

namespace vr {

// The three range checks use plain offsets, so Key must keep A to Z, Num0 to Num9 and F1 to F12
// contiguous and in order: SDLK_c is SDLK_a + 2 and becomes Key::A + 2. Both Enter keys map to
// Return.
Key keyFromSdl(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Key(int(Key::Num0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key(int(Key::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_BACKQUOTE: return Key::BackQuote;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    default: return Key::Unknown;
  }
}

namespace {
// SDL's controller buttons and axes in the order of PadButton / PadAxis.
constexpr SDL_GameControllerButton kSdlButtons[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_GUIDE,
    SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_LEFTSTICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_DPAD_UP,
    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
// Catches a missing or extra entry but not a wrong order: the position found in this table is cast
// straight to PadButton.
static_assert(std::size(kSdlButtons) == kPadButtonCount);
constexpr SDL_GameControllerAxis kSdlAxes[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
    SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT,
    SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
static_assert(std::size(kSdlAxes) == kPadAxisCount);

// Returns the table position, or -1 for a button the table does not list, which forward() then
// ignores.
int buttonIndex(uint8_t sdl) {
  for (size_t i = 0; i < std::size(kSdlButtons); ++i)
    if (kSdlButtons[i] == sdl) return int(i);
  return -1;
}

int axisIndex(uint8_t sdl) {
  for (size_t i = 0; i < std::size(kSdlAxes); ++i)
    if (kSdlAxes[i] == sdl) return int(i);
  return -1;
}

// SDL's sticks read y downwards; ours read up like the screen.
float axisValue(size_t a, int16_t raw) {
  // The negative side reaches one step further (-32768 against 32767), so each side has its own
  // divisor and both ends land exactly on -1 and 1.
  float v = raw < 0 ? float(raw) / 32768.f : float(raw) / 32767.f;
  // Pushing the left stick fully up gives raw -32768, so -1 before the flip and 1 after it.
  if (PadAxis(a) == PadAxis::LeftY || PadAxis(a) == PadAxis::RightY) v = -v;
  // Hundredths: a resting stick's jitter does not flood the input queue (and a recording).
  return std::round(v * 100.f) / 100.f;
}
}  // namespace

SdlInputBridge::~SdlInputBridge() {
  for (Pad& p : pads_)
    if (p.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(p.controller));
}

// The pointer goes into pads_, so it is valid only until a pad is added or removed.
SdlInputBridge::Pad* SdlInputBridge::pad(int32_t id) {
  for (Pad& p : pads_)
    if (p.id == id) return &p;
  return nullptr;
}

void SdlInputBridge::padAdded(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    logLine(std::string("WARNING: game controller not opened: ") + SDL_GetError());
    return;
  }
  // The device index serves only to open the controller; later events name it by this instance id.
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (pad(id)) {  // SDL may announce a pad twice at start
    // SDL counts opens of the same device, so this gives back the extra one and leaves the
    // registered pad's handle open.
    SDL_GameControllerClose(c);
    return;
  }
  Pad p;
  p.id = id;
  p.controller = c;
  pads_.push_back(p);
  const char* name = SDL_GameControllerName(c);
  logLine(std::string("game controller connected: ") + (name ? name : "unnamed"));
}

void SdlInputBridge::padRemoved(int32_t id, Input& input) {
  for (size_t i = 0; i < pads_.size(); ++i) {
    if (pads_[i].id != id) continue;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(pads_[i].controller));
    pads_.erase(pads_.begin() + long(i));
    // What it held is let go, or a pulled cable would hold the race's pedal for ever.
    for (size_t b = 0; b < kPadButtonCount; ++b) pushButton(b, input);
    // Runs after the erase so that the merge sees only the remaining pads; with none left, buttons
    // read up and axes 0.
    for (size_t a = 0; a < kPadAxisCount; ++a) pushAxis(a, input);
    logLine("game controller disconnected");
    return;
  }
}

// With two pads holding the same button, releasing one pushes nothing; the release goes out when
// the second lets go.
void SdlInputBridge::pushButton(size_t b, Input& input) {
  bool down = false;
  for (const Pad& p : pads_) down = down || p.buttons[b];
  if (down == merged_[b]) return;
  merged_[b] = down;
  input.pushPadButton(PadButton(b), down);
}

// Compares by magnitude but keeps the sign: 0.4 and -0.9 merge to -0.9. On a tie the pad connected
// earlier wins.
void SdlInputBridge::pushAxis(size_t a, Input& input) {
  float v = 0;
  for (const Pad& p : pads_)
    if (std::fabs(p.axes[a]) > std::fabs(v)) v = p.axes[a];
  if (v == mergedAxes_[a]) return;
  mergedAxes_[a] = v;
  input.pushPadAxis(PadAxis(a), v);
}

// Finds the finger's slot, or takes the first free one, growing the lists when none is free. If
// fingers 900 and 901 hold slots 0 and 1 and 900 lifts, the next new finger gets 0.
int SdlInputBridge::fingerSlot(int64_t sdlFinger, bool release) {
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (used_[i] && fingers_[i] == sdlFinger) {
      if (release) used_[i] = false;
      return int(i);
    }
  // Lifting an unknown finger must not claim a slot, as nothing would free it again.
  if (release) return -1;
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (!used_[i]) {
      fingers_[i] = sdlFinger;
      used_[i] = true;
      return int(i);
    }
  fingers_.push_back(sdlFinger);
  used_.push_back(true);
  return int(fingers_.size() - 1);
}

void SdlInputBridge::forward(const SDL_Event& e, const Letterbox& box, Input& input) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // a copy of a touch, sent as a touch
      input.pushMouseMove(box.toScreen(float(e.motion.x), float(e.motion.y)));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      // Indexed by SDL's button number, which starts at 1: right is 3 in SDL and 1 here, middle is
      // 2 in both.
      static const int kButton[] = {-1, 0, 2, 1, 3, 4};  // SDL: left, middle, right, x1, x2
      int b = e.button.button < 6 ? kButton[e.button.button] : -1;
      if (b < 0) return;
      // The position goes first, so the press or release is handled where it happened.
      input.pushMouseMove(box.toScreen(float(e.button.x), float(e.button.y)));
      input.pushMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      bool up = e.type == SDL_FINGERUP;
      int id = fingerSlot(int64_t(e.tfinger.fingerId), up);
      if (id < 0) return;
      // SDL gives touch positions as fractions of the window, so they are scaled to window units
      // first: 0.5 in a window 800 wide is 400.
      Vec2 p = box.toScreen(e.tfinger.x * float(box.windowW), e.tfinger.y * float(box.windowH));
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : up ? TouchPhase::Ended : TouchPhase::Moved;
      input.pushTouch(id, phase, p);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Holding a key makes SDL send repeated key-downs; only the real press and release get
      // through.
      if (e.key.repeat) return;
      Key k = keyFromSdl(e.key.keysym.sym);
      if (k != Key::Unknown) input.pushKey(k, e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_TEXTINPUT:
      input.pushText(e.text.text);
      return;
    case SDL_CONTROLLERDEVICEADDED: padAdded(e.cdevice.which); return;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(e.cdevice.which, input); return;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* p = pad(e.cbutton.which);
      const int b = buttonIndex(e.cbutton.button);
      if (!p || b < 0) return;
      // Stored on the pad first, because pushButton() recomputes the merged state from the pads.
      p->buttons[size_t(b)] = e.type == SDL_CONTROLLERBUTTONDOWN;
      pushButton(size_t(b), input);
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* p = pad(e.caxis.which);
      const int a = axisIndex(e.caxis.axis);
      if (!p || a < 0) return;
      p->axes[size_t(a)] = axisValue(size_t(a), e.caxis.value);
      pushAxis(size_t(a), input);
      return;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        // Minimising or hiding counts as losing focus too, so pushFocus(false) may come more than
        // once in a row.
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: input.pushFocus(false); return;
        case SDL_WINDOWEVENT_FOCUS_GAINED: input.pushFocus(true); return;
        default: return;
      }
    default:
      return;
  }
}

}  // namespace vr
