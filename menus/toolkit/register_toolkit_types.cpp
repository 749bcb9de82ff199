/*
 * Hands the toolkit's component types to the global type registry one by one. A new toolkit
 * component needs its header included above and an add line of its own in the function below.
 */
#include "menus/toolkit/register_toolkit_types.h"

#include "menus/toolkit/fade_shadow.h"
#include "menus/toolkit/menu_blink.h"
#include "menus/toolkit/menu_color_fader.h"
#include "menus/toolkit/menu_fuse.h"
#include "menus/toolkit/menu_gauge.h"
#include "menus/toolkit/menu_offset_component.h"
#include "menus/toolkit/menu_position_component.h"
#include "menus/toolkit/menu_scaler.h"
#include "menus/toolkit/menu_shaker.h"
#include "menus/toolkit/menu_touch_component.h"
#include "menus/toolkit/rotate_over_time.h"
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
  // The carousel's blocks field refers to clSwipeControlBlock components, so a template with an
  // authored carousel and its blocks needs both types registered.
  r.add<clSwipeControlBlock>();
  r.add<clSwipeControl>();
  r.add<clMenuBlink>();
  r.add<clMenuShaker>();
  r.add<clMenuFuse>();
  r.add<clMenuOffsetComponent>();
  r.add<clRotateOverTime>();
  r.add<clFadeShadow>();
}
