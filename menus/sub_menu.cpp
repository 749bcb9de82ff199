/*
 * Gives a menu page its shadow. The copy is a child of the menu manager's node, not of the page,
 * and the page keeps only a reference to its clFadeShadow, through which RemoveShadow later asks
 * for the fade-out.
 */
#include "menus/sub_menu.h"

#include "menus/menu_manager.h"
#include "ui/fade_shadow.h"
#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

void clSubMenu::declare(vr::TypeBuilder<clSubMenu>& t) { t.field<&clSubMenu::pMenuName>("pMenuName"); }

void clSubMenu::AttachShadow() {
  clMenuManager* m = clMenuManager::GetInstance();
  if (!m || m->SubMenuShadowPrefab.empty()) {
    vr::logLine("WARNING: clSubMenu::AttachShadow: no shadow template on the menu manager; page " +
                node().name() + " has no shadow");
    return;
  }
  vr::SceneNode* copy = vr::instantiate(m->SubMenuShadowPrefab, &m->node());
  if (!copy) return;  // the loader logged why
  // Added to the position the template was authored with, not set in its place.
  copy->setLocalPosition(copy->localPosition() + vr::Vec3{0, 0, clMenuManager::cSUB_MENU_SHADOW_DEPTH});
  pShadowInstance = copy->getComponent<clFadeShadow>();
  if (!pShadowInstance) vr::logLine("WARNING: clSubMenu::AttachShadow: the shadow template has no clFadeShadow");
}

void clSubMenu::RemoveShadow() {
  if (clFadeShadow* s = pShadowInstance.get()) s->RequestfadeOut();
  // With the reference dropped, a second call does nothing.
  pShadowInstance = {};
}
