/*
 * Flies a node with a trail renderer from one point to another as a small state machine.
 * GoToTarget loads the values of one flight and enters TRAVEL; onUpdate then steps the
 * interpolator until it reports a direction change, counts down the rest in ARRIVED and ends in
 * DONE, where it leaves the node alone until the next GoToTarget. The trail's time is switched
 * along with the position, so that jumps of the node draw no streak.
 */
#include "race/interface/go_to_reload.h"

#include "ui/menu_support.h"
#include "platform/camera/camera.h"
#include "platform/loop/time.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/interface/interface.h"

void clGoToReload::declare(vr::TypeBuilder<clGoToReload>& t) {
  t.field<&clGoToReload::theInterface>("theInterface")
      .field<&clGoToReload::trail>("trail")
      .field<&clGoToReload::hideWhenDone>("hideWhenDone")
      .field<&clGoToReload::colors>("colors");
}

void clGoToReload::onCreate() {
  interpolator = clInterpolator(1, 0, 0, false);
  interpolator.setWaveDirection(1);
  interpolator.start();
  if (!trail) trail = node().getComponent<vr::TrailRenderer>();
  if (vr::TrailRenderer* tr = trail.get()) tr->time = 0;
  currentState = eState::IDLE;
}

void clGoToReload::GoToTarget(vr::Vec3 startPos_, vr::Vec3 target_, float timeToTarget_, float startDelay_,
                              float endStayDelay_, int32_t gradientIndex) {
  vr::TrailRenderer* tr = trail.get();
  // A trail this short drops the streak from the previous place at once.
  if (tr) tr->time = 0.001f;
  startPos = startPos_;
  node().setPosition(startPos_);
  target = target_;
  timeToTarget = timeToTarget_;
  endStayDelay = endStayDelay_;
  interpolator.updateParameters(timeToTarget_, 0, startDelay_);
  // The last flight ended on a direction change, so value and direction are both put back before
  // the restart.
  interpolator.setInterpolationValue(0);
  interpolator.setWaveDirection(1);
  interpolator.start();
  hasEnabledTime = false;
  // An index outside `colors`, such as -1, keeps the gradient of the flight before.
  if (tr && gradientIndex >= 0 && size_t(gradientIndex) < colors.size()) tr->colorGradient = colors[size_t(gradientIndex)];
  currentState = eState::TRAVEL;
}

void clGoToReload::SetAtPos(vr::Vec3 p) { node().setPosition(p); }

vr::Vec3 clGoToReload::GetMenuCameraPositionFromGameWorldPosition(vr::Vec3 worldPos) {
  const vr::Camera* race = clMenuSupport::raceCamera();
  const vr::Camera* menu = clMenuSupport::menuCamera();
  if (!race || !menu) return worldPos;
  return menu->screenToWorld(race->worldToScreen(worldPos));
}

void clGoToReload::onUpdate() {
  vr::TrailRenderer* tr = trail.get();
  switch (currentState) {
    case eState::TRAVEL: {
      // The real trail length is set only in the first update after the jump: a quarter of the
      // flight, so 0.2 s of travel gives 0.05 s of trail.
      if (!hasEnabledTime) {
        hasEnabledTime = true;
        if (tr) {
          tr->time = timeToTarget * 0.25f;
          tr->setEnabled(true);
        }
      }
      const int32_t r = interpolator.process();
      node().setPosition(clInterpolator::LerpEx(startPos, target, interpolator.currentIntepolationValue));
      if (r == clInterpolator::DIR_CHANGED) currentState = eState::ARRIVED;
      break;
    }
    case eState::ARRIVED:
      // Counts the field itself down, so each flight has to load it anew.
      endStayDelay -= vr::Time::deltaTime();
      if (endStayDelay <= 0) {
        if (hideWhenDone) {
          // The trail goes off before the node is parked, or it would streak across to the parking
          // place.
          if (tr) {
            tr->time = 0;
            tr->setEnabled(false);
          }
          node().setPosition(cPARK_POSITION);
        }
        currentState = eState::DONE;
      }
      break;
    case eState::IDLE:
    case eState::DONE:
      break;
  }
}
