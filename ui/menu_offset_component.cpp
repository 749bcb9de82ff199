/*
 * Shifts a menu node in onStart on tall screens, asking an installed tallScreenSource first and
 * clMenuSupport otherwise; the shift adds to the authored position.
 */
#include "ui/menu_offset_component.h"

#include "ui/menu_support.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

void clMenuOffsetComponent::declare(vr::TypeBuilder<clMenuOffsetComponent>& t) {
  t.field<&clMenuOffsetComponent::iPhoneX>("iPhoneX");
}

void clMenuOffsetComponent::onStart() {
  const bool tall = tallScreenSource ? tallScreenSource() : clMenuSupport::tallScreen();
  if (tall) node().translate(iPhoneX, true);
}
