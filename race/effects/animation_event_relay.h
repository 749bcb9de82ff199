#pragma once
// Forwards two animation events of a clip on this node to the behaviours of another node, so
// an animation on a child can drive, for example, a mover on its parent.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clAnimationEventRelay : public vr::Behaviour {
  VR_TYPE(clAnimationEventRelay, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clAnimationEventRelay>& t);

  vr::NodeRef listenerObj;  // (scene) receives the events; none: they are dropped

  // Animation events: call the handler of the same name on listenerObj (no argument).
  void ANIM_EV_ANIMATION_ENDED();
  void ANIM_EV_ANIMATION_STAGE();
};
