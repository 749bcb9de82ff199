#pragma once
// The dimming layer behind a sub-menu or a popup: before its first frame it moves under the
// menu manager's node and fades in; once a fade-out is asked for (and the fade-in is over) it
// fades out and its node is destroyed 0.1 s later. Steps itself each frame.
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
template <class T>
class TypeBuilder;
}
class clMenuColorFader;

class clFadeShadow : public vr::Behaviour {
  VR_TYPE(clFadeShadow, vr::Behaviour)

 public:
  static constexpr int32_t STATE_FADE_IN = 0;
  static constexpr int32_t STATE_IDLE = 1;
  static constexpr int32_t STATE_FADE_OUT = 2;
  static constexpr int32_t STATE_WAIT_DIE = 3;
  static constexpr float cDIE_DELAY = 0.1f;  // seconds from the end of the fade-out to destruction

  static void declare(vr::TypeBuilder<clFadeShadow>& t);

  vr::Ref<clMenuColorFader> fader;
  int32_t currentState = STATE_FADE_IN;

  // Asks for the fade-out; it starts once the fade-in has finished.
  void RequestfadeOut() { fadeOutWasRequested = true; }

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  // The fader has finished its fade (no fader: always).
  bool mFaderIdle() const;

  bool fadeOutWasRequested = false;
};
