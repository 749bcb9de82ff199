#pragma once
// A focus-blur screen effect on the camera of the same node: the centre of the view stays
// sharp and the picture blurs towards the edges. `size` is the radius of the sharp area as a
// fraction of the distance from the centre to a corner (1 or more: nothing blurs); `eyes` is
// how far, in screen units, the blur spreads at the corners. The component's enabled flag is
// the effect's on/off switch.
#include "platform/scene/component.h"
#include "platform/templates/type_registry.h"

namespace vr {

class FocusBlur : public Component {
  VR_TYPE(FocusBlur, Component)

 public:
  static void declare(TypeBuilder<FocusBlur>& t) {
    t.field<&FocusBlur::size>("size");
    t.field<&FocusBlur::eyes>("eyes");
  }

  float size = 1.f;
  float eyes = 23.f;

  // Whether drawing the effect changes anything.
  bool visible() const { return isActiveAndEnabled() && size < 1.f && eyes > 0.f; }
};

}  // namespace vr
