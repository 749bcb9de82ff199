/*
 * Moves a menu node between a showing and a hidden place, either at once or through the clSpring2D
 * on the same node. Authored places are first turned into working places, adjusted to the camera's
 * aspect if asked. The spring commands only set the spring's goal and a delay, and onUpdate steps
 * the spring and copies its p1 to the node until it is idle.
 */
#include "ui/menu_position_component.h"

#include "ui/menu_support.h"
#include "ui/spring_2d.h"
#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "core/game_defs.h"

void clMenuPositionComponent::declare(vr::TypeBuilder<clMenuPositionComponent>& t) {
  t.field<&clMenuPositionComponent::useGameCamera>("useGameCamera")
      .field<&clMenuPositionComponent::useWorldPosition>("useWorldPosition")
      .field<&clMenuPositionComponent::isHidding>("isHidding")
      .field<&clMenuPositionComponent::showingPosition>("showingPosition")
      .field<&clMenuPositionComponent::hiddenPosition>("hiddenPosition")
      .field<&clMenuPositionComponent::showSceneViewGizmos>("showSceneViewGizmos")
      .field<&clMenuPositionComponent::debugShow>("debugShow")
      .field<&clMenuPositionComponent::debugHide>("debugHide");
}

void clMenuPositionComponent::onCreate() {
  vr::Camera* cam = useGameCamera ? clMenuSupport::raceCamera() : clMenuSupport::menuCamera();
  pCamera = cam;
  if (!cam) {
    vr::logLine("ERROR: No menu Camera Found!");
    pOriginalShowingOffset = pOriginalHiddingOffset = 0;
  } else {
    pOriginalShowingOffset = showingPosition.x;
    pOriginalHiddingOffset = hiddenPosition.x;
  }
  // The working places and the spring must both be ready before the snap below, which uses them.
  mComputeWorkingPositions();
  processingSpring = false;
  springComponent = node().getComponent<clSpring2D>();
  if (!springComponent) vr::logLine("ERROR: No spring component attached!");
  if (isHidding)
    SnapToHiddenPosition();
  else
    SnapToShowingPosition();
}

void clMenuPositionComponent::mComputeWorkingPositions() {
  float showX = pOriginalShowingOffset, hideX = pOriginalHiddingOffset;
  if (useWorldPosition) {
    // Places are authored for the reference aspect; keep their relative horizontal place.
    const vr::Camera* cam = pCamera.get();
    // Without a camera the ratio cancels out and x stays as it is. On a screen 1.2 times as wide
    // as the reference, an x of 3 becomes 3.6; y is never scaled. The aspect is read only when the
    // places are computed, not each frame.
    const float ar = cam ? cam->aspect() : clGameDefs::cASPECT_RATIO;
    showX = showX * ar / clGameDefs::cASPECT_RATIO;
    hideX = hideX * ar / clGameDefs::cASPECT_RATIO;
  }
  pWorkingShowingPosition = {showX, showingPosition.y};
  pWorkingHiddenPosition = {hideX, hiddenPosition.y};
}

void clMenuPositionComponent::mSpringTo(vr::Vec2 place, float delay) {
  springDelay = delay;
  // The goal changes at once; the delay only holds back the stepping in onUpdate.
  if (clSpring2D* s = springComponent.get()) s->SetP0(place);
  processingSpring = true;
}

void clMenuPositionComponent::mSnapTo(vr::Vec2 place) {
  if (clSpring2D* s = springComponent.get()) {
    // Goal and current point are set together, so the spring has no distance left to cover and
    // does not pull the node away again.
    s->SetP0(place);
    s->SetP1(place);
  }
  processingSpring = true;
  // Depth comes from showingPosition for both places, so the z of hiddenPosition has no effect.
  node().setLocalPosition({place.x, place.y, showingPosition.z});
}

void clMenuPositionComponent::SpringToShowingPosition(float d) { mSpringTo(pWorkingShowingPosition, d); }
void clMenuPositionComponent::SpringToHiddenPosition(float d) { mSpringTo(pWorkingHiddenPosition, d); }
void clMenuPositionComponent::SnapToShowingPosition() { mSnapTo(pWorkingShowingPosition); }
void clMenuPositionComponent::SnapToHiddenPosition() { mSnapTo(pWorkingHiddenPosition); }

bool clMenuPositionComponent::IsNearEnough() const {
  const clSpring2D* s = springComponent.get();
  return s && s->IsInsideNearRadius();
}

void clMenuPositionComponent::ChangeShowingPosition(vr::Vec3 p) {
  showingPosition = p;
  pOriginalShowingOffset = showingPosition.x;
  pOriginalHiddingOffset = hiddenPosition.x;
  // Only the working places change here; the node and the spring's goal stay put until the next
  // spring or snap command.
  mComputeWorkingPositions();
}

void clMenuPositionComponent::ChangeHiddenPosition(vr::Vec3 p) {
  hiddenPosition = p;
  pOriginalShowingOffset = showingPosition.x;
  pOriginalHiddingOffset = hiddenPosition.x;
  mComputeWorkingPositions();
}

void clMenuPositionComponent::ChangeSpringForce(float f) {
  if (clSpring2D* s = springComponent.get()) s->springForce = f;
}

void clMenuPositionComponent::onUpdate() {
  if (processingSpring) {
    bool step = true;
    if (springDelay > 0) {
      springDelay -= clMenuSupport::frameStep();
      // With a delay of 0.03 and steps of 0.016, the first frame leaves 0.014 and waits; the
      // second falls below zero and steps the spring in that same frame.
      if (springDelay >= 0)
        step = false;
      else
        springDelay = 0;
    }
    if (step) {
      clSpring2D* s = springComponent.get();
      if (!s) {
        // Without a spring there is nothing to step: the command ends here.
        processingSpring = false;
      } else {
        s->Process();
        node().setLocalPosition({s->p1.x, s->p1.y, showingPosition.z});
        // Once idle, the node's position is no longer written until another command.
        if (s->IsIdle()) processingSpring = false;
      }
    }
  }
  if (debugShow) {
    debugShow = false;
    SpringToShowingPosition(0);
  }
  if (debugHide) {
    debugHide = false;
    SpringToHiddenPosition(0);
  }
}
