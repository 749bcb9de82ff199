#pragma once
// The keyboard's and the game controllers' focus over the menu buttons (clMenuTouchComponent):
// the arrows, the d-pad and the left stick move it to the nearest awake button in that
// direction, Return, Space or a pad's A click the focused button, Escape or a pad's B (or
// Start) click the page's or popup's back button (answersBack). A button is focusable where a
// mouse click would reach it (awake, on screen, not covered by a popup); a page's focusFirst
// button takes the focus when the focused one goes away. The focus frame, a glow round the
// focused button, shows only while the keys or a pad were used last: a mouse or finger player
// never sees it. Stepped once per frame by the first touch component to update.
#include <vector>

#include "platform/scene/handle.h"

namespace vr {
class SceneNode;
}
class clMenuTouchComponent;

class clMenuFocus {
 public:
  static constexpr const char* cFRAME_TEMPLATE = "Menus/FocusFrame";
  // How far the frame's glowing line lies inside the frame's edge (node units of the button).
  static constexpr float cFRAME_INSET = 0.24f;

  // A touch component came to life (from its creation).
  static void mAdd(clMenuTouchComponent* aButton);
  // Reads this frame's keys and pad, moves or clicks; the first call of a frame does the work.
  static void mStep();
  // The focused button, or null.
  static clMenuTouchComponent* mFocused();
  // The frame is on screen.
  static bool mShown();
  // Forgets every button and the frame (tests, a new world).
  static void mReset();

 private:
  // The buttons a press could reach now.
  static std::vector<clMenuTouchComponent*> mCandidates();
  static void mPlaceFrame(clMenuTouchComponent* aButton, bool aShow);
};
