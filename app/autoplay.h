#pragma once
// --autoplay: a player stand-in that acts only through the input layer. In a race, mode
// "best" holds the pointer down to run at full speed and drags it sideways to steer round the
// bots ahead and through coins, looking a couple of seconds ahead at where each bot will weave;
// when no line past them is clear it lifts the finger to hang back. "coast" never touches the
// screen. Around the race it stands in for the menu pages, which do not exist yet, with the game
// manager's own events: play once the main menu has faded in, back to the main menu a moment
// after the game-over page is asked for.
#include <cstdint>

#include "platform/input/input_system.h"
#include "platform/math/vec.h"

class clJumper;

class clAutoplay final : public vr::InputSource {
 public:
  // MenusOnly: only the page stand-in (an input script replays the race itself).
  enum class Mode { Best, Coast, MenusOnly };
  explicit clAutoplay(Mode mode) : mode_(mode) {}

  // Decides this frame's input (and the menu stand-in's events) from the game's state.
  void feed(vr::Input& input, int64_t frame) override;

  // Where the pointer rests while held and how far it may move per frame: the car moves 0.016
  // world units per unit of pointer travel, at most 0.6 per frame.
  static constexpr float cHOLD_Y = 300.f;
  static constexpr float cUNITS_PER_WORLD = 1.f / 0.016f;
  static constexpr float cMAX_STEP = 37.f;

 private:
  void menus(int64_t frame);
  void race(vr::Input& input);
  void releasePointer(vr::Input& input);
  struct Plan {
    bool hold = true;  // keep the pointer down (full speed, steering) or lift it (ease off)
    float x = 0;       // lateral target while held
  };
  // The plan for this frame: the clear line that passes the bots and takes coins, else the
  // one that meets a bot latest.
  Plan plan(const clJumper& car) const;

  Mode mode_;
  bool held_ = false;
  vr::Vec2 pointer_{384.f, cHOLD_Y};
  float lastCarZ_ = 0;
  float fullSpeedStep_ = 0.43f;  // car z per frame at speed 1, learnt from the run
  int64_t menuWaitFrom_ = -1;  // frame a page stand-in started waiting
  int menuWaitFor_ = -1;       // which page it waits on
};
