#pragma once
// The swipe carousel's input lock, which every touch component consults each frame: while a
// finger holds a carousel, buttons ignore the screen. The carousel's own dragging is built on
// this class; here is only the lock it shares.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"

class clSwipeControl : public vr::Behaviour {
  VR_TYPE(clSwipeControl, vr::Behaviour)

 public:
  static inline vr::Ref<clSwipeControl> lastKnownInstance;  // the carousel created last
  static inline bool swipeControlHasGrip = false;           // a finger holds a carousel

  // swipeControlHasGrip; the grip is cleared first once the last carousel no longer exists.
  static bool SwipeControlHasInputLock() {
    if (!lastKnownInstance) swipeControlHasGrip = false;
    return swipeControlHasGrip;
  }
};
