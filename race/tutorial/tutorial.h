#pragma once
// The tutorial overlay: a text panel on the race engine's node that walks the player through
// four steps (grab the rope, shoot four other players, release the rope, done), each announced
// by a text that pops in in the next colour, and ends the first level 1.5 s after the last one.
// The events are static and do nothing without an overlay or when the race's tutorial level
// (clEngine::tutorialLevel) is not 0; an event that arrives out of its step is ignored.
//
// In this game the car raises the events: the first finger down grabs the rope, bumping or
// passing a bot is a shot, lifting the finger releases the rope. The race engine asks
// mRaceBegins whether a race is a tutorial race; the tutorial page's go button and the debug
// console ask for one.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr
class clEngine;
class clMenuPositionComponent;
class clMenuScaler;

class clTutorial : public vr::Behaviour {
  VR_TYPE(clTutorial, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clTutorial>& t);

  // The overlay's template.
  static constexpr const char* cTEMPLATE = "Game/Tutorial";
  static constexpr int32_t cSHOTS_TO_DO = 4;
  // Seconds between the last text and the end of the level.
  static constexpr float cEND_LEVEL_DELAY = 1.5f;
  // Seconds from HideAndDestroy to the overlay's removal.
  static constexpr float cDESTROY_DELAY = 1.0f;

  static constexpr const char* cTXT_GRAB = "GRAB THE ROPE";
  static constexpr const char* cTXT_SHOOT = "SHOOT OTHER PLAYERS\n";
  static constexpr const char* cTXT_RELEASE = "LIFT FINGER TO\nRELEASE ROPE";
  static constexpr const char* cTXT_DONE = "VERY GOOD!\nYOU ARE READY";

  vr::Ref<clMenuPositionComponent> pivot;  // (scene) slides the panel in and out
  vr::Ref<clMenuScaler> scalerText;        // (scene) pops the text in
  vr::Ref<vr::TextLabel> txtText;          // (scene) the step text
  std::vector<vr::Rgba> textColors;        // (scene) used in turn
  int32_t colorIndex = 0;
  bool DEBUG_Show = false, DEBUG_Hide = false, DEBUG_HideAndDestroy = false;  // one-shot requests

  static inline vr::Ref<clTutorial> instance;
  static inline int32_t tutorialAchievementStage = 0;
  int32_t adversaryShotCount = 0;
  float elapsedTime = 0;  // seconds since the last step
  bool requestEndLevel = false;

  // The next race (the one the next race engine begins) is a tutorial race; used up by it.
  static inline bool raceRequested = false;

  // ---- events (static; see the file comment) ----
  // Stage 0: "GRAB THE ROPE", stage 1.
  static void EVENT_GAME_STARTED();
  // Stage 1: the shot counter, stage 2.
  static void EVENT_PLAYER_GRABBED_ROPE();
  // Stage 2: one more shot, at most four; the fourth leads to stage 3.
  static void EVENT_PLAYER_SHOT_ENEMY();
  // Stage 3: the last text, stage 4; the level ends cEND_LEVEL_DELAY later.
  static void EVENT_PLAYER_RELEASED_ROPE();
  // Slides the overlay out, removes it cDESTROY_DELAY later; no instance from now on.
  static void HideAndDestroy();

  // Called by the race engine as its race goes live, before its interface is shown: for a
  // tutorial race (asked for, or level 0 with the profile's tutorial flag while the setting
  // tutorialRaces is on) switches the engine's tutorial mode on, plays the race as the
  // tutorial's level 0 and creates the overlay under the engine's node. A race whose overlay
  // does not load is played as a normal race.
  static void mRaceBegins(clEngine& aEngine);

  // Advances colorIndex (wrapping) and colours the text with it.
  void NextTextColor();
  // At stage 4 with the end requested: ends the level once cEND_LEVEL_DELAY has passed.
  void PROCESS_TUTORIAL_LEVEL_0();

  // Back to the process defaults (tests).
  static void mResetStatics();

 protected:
  // Becomes the instance; stage 0, colour 0.
  void onCreate() override;
  // Sits on the race engine's node at its origin, clears the text (unless a step is already
  // shown) and slides in.
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  static clTutorial* mActive();
  // Pops the text in and shows `text`.
  void mShow(const std::string& text);
  void mSetColor();
};
