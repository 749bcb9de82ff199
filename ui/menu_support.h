#pragma once
// What every interface component asks of its surroundings: the menu frame step and the two
// cameras. Main thread only.
namespace vr {
class Camera;
}

struct clMenuSupport {
  // Frame step while the game's time scale is 0, so menus keep moving while paused.
  static constexpr float cPAUSED_STEP = 0.016f;

  // The frame time, or cPAUSED_STEP while the time scale is 0.
  static float frameStep();
  // The camera that draws the menus: the registered menu camera's, else the camera of the
  // scene node named "MenuCamera"; null when there is neither.
  static vr::Camera* menuCamera();
  // The race camera: the registered one's, else the camera tagged "MainCamera"; may be null.
  static vr::Camera* raceCamera();
  // A tall phone screen: the race camera's aspect lies in [0.46, 0.5].
  static bool tallScreen();
};
