#pragma once
// The element under the banner area. On a tall screen it moves down by 0.75 once; it switches
// itself off after its first second either way.
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clAdsCover : public vr::Behaviour {
  VR_TYPE(clAdsCover, vr::Behaviour)

 public:
  vr::NodeRef adsCover;  // set in the template
  float elapsedTime = 0;

  // Whether the screen is a tall one (the menu camera's flag); installed by the menus, none
  // reads as false.
  static inline bool (*pIsTallScreen)() = nullptr;

  static void declare(vr::TypeBuilder<clAdsCover>& t);

 protected:
  void onUpdate() override;
};
