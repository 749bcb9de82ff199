#pragma once
// A text that fades in, stays, fades out and removes itself: activated, it fades in through its
// colour fader; lifeTime seconds later it fades out, and fadeOutTime seconds after that its
// node is destroyed. Steps itself each frame by the frame time.
#include <cstdint>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr
class clMenuColorFader;

class clTextParticle : public vr::Behaviour {
  VR_TYPE(clTextParticle, vr::Behaviour)

 public:
  static constexpr int32_t STATE_IDLE = 0;
  static constexpr int32_t STATE_ACTIVE = 1;
  static constexpr int32_t STATE_DEAD = 2;

  static void declare(vr::TypeBuilder<clTextParticle>& t);

  float lifeTime = 2.5f;
  float fadeOutTime = 2.f;
  vr::Ref<vr::TextLabel> txtText;           // (scene)
  vr::Ref<clMenuColorFader> colorFader;     // (scene)
  float elapsedTime = 0;
  int32_t currentState = STATE_IDLE;
  bool hasfadedOut = false;

  // Starts the show: fades in. Activating again keeps the running time.
  void Activate();
  // Sets the text, then Activate().
  void ActivateWithText(const std::string& theText);

 protected:
  void onStart() override;
  void onUpdate() override;
};
