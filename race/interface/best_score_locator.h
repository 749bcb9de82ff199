#pragma once
// A marker that shows for ten seconds where it is told (1.2 units above a node), fading its
// text in. Steps itself each frame by the frame time while shown.
#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr
class clMenuColorFader;

class clBestScoreLocator : public vr::Behaviour {
  VR_TYPE(clBestScoreLocator, vr::Behaviour)

 public:
  // Seconds the marker stays.
  static constexpr float cSHOW_TIME = 10.f;
  // Rise above the node it is placed at, along its own up axis.
  static constexpr float cRISE = 1.2f;

  static void declare(vr::TypeBuilder<clBestScoreLocator>& t);

  vr::Ref<vr::TextLabel> txtBestScore;    // (scene)
  vr::Ref<clMenuColorFader> faderText;    // (scene)
  vr::Rgba32 nightModeFadedInColor, nightModeFadedOutColor;  // reserved
  float elapsedTime = 0;
  bool isActive = false;
  bool hasDoneNewBestSound = false;

  // Shows the marker at t's pose (ignored in tutorial mode or without a node).
  void Activate(vr::SceneNode* t);
  void DoBestScoreSoundCheck() {}

 protected:
  // Inactive, text faded out, node hidden.
  void onStart() override;
  void onUpdate() override;
};
