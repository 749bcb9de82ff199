/*
 * Adds the newsfeed panel and popup classes to the global registry; registerMenuTypes calls it.
 */
#include "menus/newsfeed.h"
#include "menus/popup_newsfeed.h"
#include "menus/register_types.h"
#include "platform/templates/type_registry.h"

void registerNewsMenuTypes() {
  auto& r = vr::TypeRegistry::global();
  r.add<clNewsfeed>();
  r.add<clPopupNewsfeed>();
}
