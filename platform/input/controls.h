#pragma once
// What the keyboard and the game controllers mean to the game, read from Input: the race's
// hold and steer, and the menus' focus moves, press and back. One place names the keys and
// buttons of each control so the race, the menus and the help text agree.
//   hold:   Space, Up, W; pad A or the right trigger
//   steer:  Left/Right, A/D; the pad's left stick and d-pad
//   focus:  arrow keys; d-pad; left stick pushed past half way
//   press:  Return, Space; pad A
//   back:   Escape; pad B, Start
//   pause:  Escape; pad Start
#include "platform/input/input.h"

namespace vr::controls {

enum class Nav { Up, Down, Left, Right, Press, Back, Pause };

// The control went down this frame.
bool navPressed(const Input& in, Nav n);
// A key or pad button of the race's hold is held (steering alone does not hold).
bool holdHeld(const Input& in);
// Steering from -1 (left) to 1 (right); keys give -1, 0 or 1, the stick its travel past a dead zone.
float steer(const Input& in);

}  // namespace vr::controls
