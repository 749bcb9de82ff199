#pragma once
// Turns SDL events into vr::Input pushes: mouse buttons and motion, touches, keys and typed
// text. Window positions go through the letterbox into virtual-screen units.
#include <cstdint>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/letterbox.h"

union SDL_Event;

namespace vr {

// The Key of an SDL key code; Key::Unknown for keys the game does not name.
Key keyFromSdl(int32_t sdlKeycode);

class SdlInputBridge {
 public:
  // Pushes what `e` means to `input`. `box` is the letterbox in window coordinates.
  void forward(const SDL_Event& e, const Letterbox& box, Input& input);

 private:
  // SDL finger ids are 64-bit and arbitrary; the game gets small ones, reused once lifted.
  int fingerSlot(int64_t sdlFinger, bool release);
  std::vector<int64_t> fingers_;  // index = the game's finger id; 0 = free slot
  std::vector<bool> used_;
};

}  // namespace vr
