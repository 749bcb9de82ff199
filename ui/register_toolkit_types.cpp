/*
 * Adds the toolkit's component types to the global registry in one place.
 */
#include "ui/register_toolkit_types.h"

#include "ui/button.h"
#include "ui/fade_shadow.h"
#include "ui/menu_blink.h"
#include "ui/menu_color_fader.h"
#include "ui/menu_fuse.h"
#include "ui/menu_gauge.h"
#include "ui/menu_offset_component.h"
#include "ui/menu_position_component.h"
#include "ui/menu_scaler.h"
#include "ui/menu_shaker.h"
#include "ui/menu_touch_component.h"
#include "ui/rotate_over_time.h"
#include "ui/spring_2d.h"
#include "ui/swipe_control.h"
#include "platform/templates/type_registry.h"

void registerToolkitTypes() {
  // There is no guard here, so a repeated call relies on add accepting a type it already holds. A
  // new toolkit component needs its include above and an add line below before templates can name
  // it.
  auto& r = vr::TypeRegistry::global();
  r.add<clSpring2D>();
  r.add<clMenuPositionComponent>();
  r.add<clMenuScaler>();
  r.add<clMenuColorFader>();
  r.add<clMenuGauge>();
  r.add<clMenuMeshGauge>();
  r.add<clMenuTouchComponent>();
  r.add<clSwipeControlBlock>();
  r.add<clSwipeControl>();
  r.add<clMenuBlink>();
  r.add<clMenuShaker>();
  r.add<clMenuFuse>();
  r.add<clMenuOffsetComponent>();
  r.add<clRotateOverTime>();
  r.add<clFadeShadow>();
  r.add<clButton>();
}
