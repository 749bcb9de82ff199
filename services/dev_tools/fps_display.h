#pragma once
// The frame-time display: a smoothed frame time and its rate, drawn in white at the top left of
// the immediate-mode overlay each frame. Works wherever it is placed in a scene.
#include <string>

#include "platform/scene/component.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clFPS : public vr::Behaviour {
  VR_TYPE(clFPS, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clFPS>& t);

  // Share of the gap to the new frame time taken each frame.
  static constexpr float cSMOOTHING = 0.1f;
  // Drawn over everything else of the overlay, fades included.
  static constexpr float cDEPTH = -100;
  // The text's top edge, in screen units down from the top of the screen.
  static constexpr float cTOP = 100;

  float deltaTime = 0;  // smoothed frame time in seconds

  // "{0:0.0} ms ({1:0.} fps)" of a frame time in seconds; 0 fps while it is not positive.
  static std::string mText(float aDeltaTime);

 protected:
  // Takes the frame time (unscaled, so a paused race still shows its frames).
  void onUpdate() override;
  // Draws the text into this frame's overlay.
  void onLateUpdate() override;
};
