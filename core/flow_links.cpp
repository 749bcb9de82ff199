/*
 * Looks both links up afresh on each call; popups falls back to a search by node name while the
 * registry holds no live menu manager.
 */
#include "core/flow_links.h"

#include "platform/scene/world.h"
#include "core/game_refs.h"
#include "core/popup_link.h"

clGameFlowLink* shell_links::gameFlow() {
  return dynamic_cast<clGameFlowLink*>(clGameRefs::pGameManager.getBase());
}

clPopupLink* popup_links::popups() {
  vr::SceneNode* menus = clGameRefs::pMenuManager.pObject.get();
  if (!menus)
    if (vr::World* w = vr::World::current()) menus = w->findByName("MenuManager");
  return shell_links::findBelow<clPopupLink>(menus);
}
