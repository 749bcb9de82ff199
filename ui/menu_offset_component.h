#pragma once
// Moves its node once, before the first frame, by a fixed offset along the node's own axes
// when the screen is a tall phone screen, so interface elements clear the notch.
#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clMenuOffsetComponent : public vr::Behaviour {
  VR_TYPE(clMenuOffsetComponent, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clMenuOffsetComponent>& t);

  // Whether the screen is tall; null: clMenuSupport::tallScreen(). The menu camera that
  // flags tall screens installs its own answer here.
  static inline bool (*tallScreenSource)() = nullptr;

  vr::Vec3 iPhoneX;  // offset for tall screens

 protected:
  void onStart() override;
};
