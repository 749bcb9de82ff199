#pragma once
// --autoplay: a player stand-in that acts only through the input layer. In a race, mode
// "best" holds the pointer down to run at full speed and drags it sideways to steer round the
// bots ahead and through coins, looking a couple of seconds ahead at where each bot will weave;
// when no line past them is clear it lifts the finger to hang back. "coast" never touches the
// screen. Around the race it taps the menu pages' buttons like a person: it finds each button's
// place on screen from its touch area at run time and presses only once the button is awake.
// On the main menu "best" first buys one affordable upgrade (strength, else skipping: the tab,
// then the upgrade button), then, when the money covers a car not owned, goes to the shop,
// steps the carousel to the cheapest such car, buys and selects it and comes back; then both
// modes tap play. On the game-over page they tap collect, then menu. "keys" and "pad" play as
// "best" (without buying) with the keyboard or a gamepad alone: they press play with Return or
// A where the focus starts, hold Up or A, steer with the arrows or the left stick, and walk the
// focus over the game-over page.
// "steer" races as "best" does but never buys anything; "hold" keeps the pointer down the whole
// race and never moves it (full speed, no steering).
#include <cstdint>
#include <string_view>

#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/math/vec.h"
#include "platform/scene/handle.h"

class clJumper;
class clMenuTouchComponent;
class clSubShop;

class clAutoplay final : public vr::InputSource {
 public:
  enum class Mode { Best, Steer, Hold, Coast, Keys, Pad };
  explicit clAutoplay(Mode mode) : mode_(mode) {}
  // The mode of a name ("best", "steer", "hold", "coast", "keys", "pad"); false for any other.
  static bool modeFromName(std::string_view name, Mode& out);
  // The same, with Best for any other name.
  static Mode modeNamed(std::string_view name);

  // Decides this frame's input from the game's state.
  void feed(vr::Input& input, int64_t frame) override;

  // Where the pointer rests while held and how far it may move per frame: the car moves 0.016
  // world units per unit of pointer travel, at most 0.6 per frame.
  static constexpr float cHOLD_Y = 300.f;
  static constexpr float cUNITS_PER_WORLD = 1.f / 0.016f;
  static constexpr float cMAX_STEP = 37.f;
  // A tap: this many frames after the button woke (or was chosen), held this many frames, and
  // this many frames before the next one is chosen.
  static constexpr int64_t cREACTION_FRAMES = 12;
  static constexpr int64_t cHOLD_FRAMES = 3;
  static constexpr int64_t cSETTLE_FRAMES = 6;
  // The main menu's upgrade is given up when its buttons do not answer this long after play woke.
  static constexpr int64_t cGIVE_UP_FRAMES = 600;

  // Where a person would tap `button` (virtual-screen units, as the input layer takes them):
  // the centre of its touch area through the camera it listens to. False when the button is
  // not awake (disabled, hidden, without an area) or something else lies on top of that point.
  static bool tapPoint(const clMenuTouchComponent& button, vr::Vec2& out);

 private:
  // Taps the menu pages' buttons; true while it has the pointer (the race leaves it alone).
  bool menus(vr::Input& input, int64_t frame);
  // The button to tap next on the page on screen, or null to wait.
  clMenuTouchComponent* nextButton(int64_t frame);
  // The shop page's next button for the visit to buy shopCar_, or null to wait.
  clMenuTouchComponent* shopButton(clSubShop& page, int64_t frame);
  void race(vr::Input& input);
  void releasePointer(vr::Input& input);
  bool keyDevice() const { return mode_ == Mode::Keys || mode_ == Mode::Pad; }
  // The keys' and pad's race: hold and steer towards the plan's line.
  void raceByKeys(vr::Input& input, bool hold, float dx);
  // Presses the key or pad button that clicks the focused button, or moves the focus towards
  // `target`.
  void pressTowards(vr::Input& input, clMenuTouchComponent& target);
  void releaseMenuKey(vr::Input& input);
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
  // The menu tap in progress: the button, since when it is the choice, and the frame the
  // pointer went down (-1: not yet) or came up.
  vr::Ref<clMenuTouchComponent> target_;
  int64_t chosenAt_ = 0;
  int64_t pressedAt_ = -1;
  int64_t releasedAt_ = -1000;
  bool tabTapped_ = false;      // on this visit of the main menu
  bool upgradeTapped_ = false;  // between two races
  bool shopDone_ = false;       // between two races: the car is bought, or there is none to buy
  int32_t shopCar_ = -1;        // the car the shop visit is for
  int64_t shopSince_ = -1;      // the frame the shop visit began
  int64_t playAwakeAt_ = -1;    // the frame its play button was first seen awake
  vr::NodeRef mainPage_;        // the main menu page of that visit
  // The keys' and pad's state: the menu key held (Unknown / -1: none), the race's hold and steer.
  vr::Key menuKey_ = vr::Key::Unknown;
  int menuPad_ = -1;
  bool holding_ = false;
  int steerKey_ = 0;     // -1 left held, 1 right held
  float stick_ = 0;      // the left stick's x as last pushed
};
