#pragma once
// Turns SDL events into vr::Input pushes: mouse buttons and motion, touches, keys, typed text,
// game controllers and the window's focus. Window positions go through the letterbox into
// virtual-screen units. Controllers come and go at any time (SDL's game controller layer
// reports the ones present at start as added too); all of them together act as one pad: a
// button is down while any pad holds it, an axis reads the pad pushed furthest.
#include <array>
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
  SdlInputBridge() = default;
  // Closes the controllers it opened.
  ~SdlInputBridge();
  SdlInputBridge(const SdlInputBridge&) = delete;
  SdlInputBridge& operator=(const SdlInputBridge&) = delete;
  // Pushes what `e` means to `input`. `box` is the letterbox in window coordinates.
  void forward(const SDL_Event& e, const Letterbox& box, Input& input);

 private:
  // SDL finger ids are 64-bit and arbitrary; the game gets small ones, reused once lifted.
  int fingerSlot(int64_t sdlFinger, bool release);
  std::vector<int64_t> fingers_;  // index = the game's finger id; 0 = free slot
  std::vector<bool> used_;

  struct Pad {
    int32_t id = -1;  // SDL joystick instance id
    void* controller = nullptr;
    std::array<bool, kPadButtonCount> buttons{};
    std::array<float, kPadAxisCount> axes{};
  };
  void padAdded(int deviceIndex);
  void padRemoved(int32_t id, Input& input);
  Pad* pad(int32_t id);
  // Pushes the merged state of button `b` / axis `a` when it changed.
  void pushButton(size_t b, Input& input);
  void pushAxis(size_t a, Input& input);
  std::vector<Pad> pads_;
  std::array<bool, kPadButtonCount> merged_{};
  std::array<float, kPadAxisCount> mergedAxes_{};
};

}  // namespace vr
