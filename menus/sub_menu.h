#pragma once
// The base of every full-screen menu page. The menu manager creates a page from its template,
// calls SpringInComponents then RegisterObservers when it comes on screen, and
// SpringOutComponents then UnRegisterObservers when it goes; every one is empty here, so a
// page without its own class simply shows its template.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
template <class T>
class TypeBuilder;
}
class clFadeShadow;

class clSubMenu : public vr::Behaviour {
  VR_TYPE(clSubMenu, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clSubMenu>& t);

  std::string pMenuName;
  vr::Ref<clFadeShadow> pShadowInstance;

  // The page starts sliding its panels in / out.
  virtual void SpringInComponents() {}
  virtual void SpringOutComponents() {}
  // The page subscribes to / unsubscribes from its buttons' messages.
  virtual void RegisterObservers() {}
  virtual void UnRegisterObservers() {}

  // Lays a copy of the menu manager's shadow template 10 units behind the page; the shadow
  // fades itself in. Logged and skipped without a manager or a shadow template.
  void AttachShadow();
  // Asks the shadow, if any, to fade out (it destroys itself afterwards).
  void RemoveShadow();
};
