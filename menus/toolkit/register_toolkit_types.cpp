#include "menus/toolkit/register_toolkit_types.h"

#include "menus/toolkit/menu_color_fader.h"
#include "menus/toolkit/menu_gauge.h"
#include "menus/toolkit/menu_position_component.h"
#include "menus/toolkit/menu_scaler.h"
#include "menus/toolkit/menu_touch_component.h"
#include "menus/toolkit/spring_2d.h"
#include "menus/toolkit/swipe_control.h"
#include "platform/templates/type_registry.h"

void registerToolkitTypes() {
  auto& r = vr::TypeRegistry::global();
  r.add<clSpring2D>();
  r.add<clMenuPositionComponent>();
  r.add<clMenuScaler>();
  r.add<clMenuColorFader>();
  r.add<clMenuGauge>();
  r.add<clMenuMeshGauge>();
  r.add<clMenuTouchComponent>();
  r.add<clSwipeControl>();
}
