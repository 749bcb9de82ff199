#pragma once
// Asks the race engine for its pause page: on the race interface's pause button
// (NTF_BTN_PAUSE), Escape or a pad's Start, and when the window loses its focus or is
// minimised. The engine takes the request only while the race runs; coming back to the window
// leaves the race paused until the player resumes it.
#include "platform/scene/component.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clPauseControl : public vr::Behaviour {
  VR_TYPE(clPauseControl, vr::Behaviour)

 public:
  static constexpr const char* NTF_BTN_PAUSE = "NTF_BTN_PAUSE";
  static void declare(vr::TypeBuilder<clPauseControl>& t);

  // The pause button was released on.
  void NTF_BTN_PAUSE_PRESSED();

 protected:
  void onCreate() override;
  // Reads this frame's keys, pad and window focus.
  void onUpdate() override;
  void onDestroy() override;
};
