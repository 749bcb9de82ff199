/*
 * Publishes the menu camera's node for the rest of the game and works out how much of the world it
 * shows. The camera found at creation is the one the start step measures and, on a tall screen,
 * widens, so creation has to come first.
 */
#include "menus/menu_camera.h"

#include "ui/menu_support.h"
#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "core/game_refs.h"

void clMenuCamera::declare(vr::TypeBuilder<clMenuCamera>& t) { t.field<&clMenuCamera::pEnabled>("pEnabled"); }

void clMenuCamera::onCreate() {
  pTransform = &node();
  pCamera = node().getComponent<vr::Camera>();
  if (!pCamera) vr::logLine("ERROR: clMenuCamera: no camera on node " + node().name());
  if (vr::SceneNode* n = node().world().findByName("MenuCamera")) {
    clGameRefs::pMenuCamera.mAssign(n);
  } else {
    vr::logLine("WARNING: clMenuCamera: no node named \"MenuCamera\"; registering " + node().name());
    clGameRefs::pMenuCamera.mAssign(&node());
  }
}

void clMenuCamera::onStart() { mSetViewSize(); }

void clMenuCamera::mSetViewSize() {
  vr::Camera* cam = pCamera.get();
  if (!cam) return;
  // orthographicSize is half the height: a size of 5 at aspect 0.5 gives a view 10 high and 5
  // wide.
  pViewSize.pHeight = 2 * cam->orthographicSize;
  pViewSize.pWidth = pViewSize.pHeight * cam->aspect();
  const vr::Camera* race = clMenuSupport::raceCamera();
  // With neither a source nor a race camera the aspect is 0, which is outside the range below and
  // leaves the view alone.
  const float ar = raceAspectSource ? raceAspectSource() : race ? race->aspect() : 0.f;
  if (ar >= 0.46f && ar <= 0.5f) {
    isIphoneX = true;
    vr::logLine("iPhone X detected");
    cam->orthographicSize = cTALL_SCREEN_HALF_HEIGHT;
  }
}
