/*
 * Translates one SDL event at a time into pushes on Input, with positions mapped through the
 * letterbox. Fingers pass through a slot table that outlives the event, so a touch keeps its id
 * from press to lift. Events without a meaning here are dropped.
 */
#include "platform/window/sdl_input_bridge.h"

#include <SDL.h>

namespace vr {

Key keyFromSdl(int32_t k) {
  // The three range cases need Key's letters, digits and function keys to be consecutive and in
  // SDL's order: SDLK_c is SDLK_a + 2 and becomes Key::A + 2.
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

// Looks for a known finger first, then a free slot, then grows the table. Fingers 900 and 901 get
// 0 and 1; once 900 lifts, a new finger 777 gets 0. Lifting an unknown finger gives -1 and takes
// no slot.
int SdlInputBridge::fingerSlot(int64_t sdlFinger, bool release) {
  for (size_t i = 0; i < fingers_.size(); ++i)
    if (used_[i] && fingers_[i] == sdlFinger) {
      if (release) used_[i] = false;
      return int(i);
    }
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
      // Indexed by SDL's button number, which starts at 1: right (3) becomes 1 and middle (2)
      // stays 2.
      static const int kButton[] = {-1, 0, 2, 1, 3, 4};  // SDL: left, middle, right, x1, x2
      int b = e.button.button < 6 ? kButton[e.button.button] : -1;
      if (b < 0) return;
      // The position goes first so that the press lands where it happened, even without a motion
      // event before it.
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
      // SDL gives touch positions as fractions of the window: 0.5 across an 800 wide window is 400
      // before the letterbox.
      Vec2 p = box.toScreen(e.tfinger.x * float(box.windowW), e.tfinger.y * float(box.windowH));
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began : up ? TouchPhase::Ended : TouchPhase::Moved;
      input.pushTouch(id, phase, p);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return;
      Key k = keyFromSdl(e.key.keysym.sym);
      if (k != Key::Unknown) input.pushKey(k, e.type == SDL_KEYDOWN);
      return;
    }
    case SDL_TEXTINPUT:
      input.pushText(e.text.text);
      return;
    default:
      return;
  }
}

}  // namespace vr
