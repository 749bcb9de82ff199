/*
 * Blends a node's local position between two pivots and steps through the pivot list leg by leg.
 * onStart sets the first leg, onUpdate advances the blend, and mNextLeg picks the next pair of
 * indices when a leg is done. Pivots are read anew each frame, so a moving pivot carries the path
 * with it.
 */
#include "race/gear/obstacle_interpolator.h"

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "race/actors/race_links.h"
#include "race/gear/gear_links.h"

void clObstacleInterpolator::declare(vr::TypeBuilder<clObstacleInterpolator>& t) {
  t.field<&clObstacleInterpolator::isMover>("isMover")
      .field<&clObstacleInterpolator::isMoveBackForth>("isMoveBackForth")
      .field<&clObstacleInterpolator::moveSpeed>("moveSpeed")
      .field<&clObstacleInterpolator::moveNodeArray>("moveNodeArray");
}

void clObstacleInterpolator::onStart() {
  if (!isMover) return;
  if (moveNodeArray.size() < 2) {
    vr::logLine(
        "ERROR: Obstacle interpolator configured as mover but the pivot array is less than 2. Disabling script!");
    setEnabled(false);
    return;
  }
  moveCurrentIndex = 0;
  moveTargetIndex = 1;
  moveNodeDirection = 1;
  moveInterpolationValue = 0;
}

// With four pivots and isMoveBackForth the legs run 0-1, 1-2, 2-3, 3-2, 2-1, 1-0, then 0-1 again.
// Without it, 2-3 is followed by 0-1, so the node jumps from the last pivot to the first. Needs at
// least two pivots, which onUpdate checks.
void clObstacleInterpolator::mNextLeg() {
  const int32_t last = int32_t(moveNodeArray.size()) - 1;
  if (moveNodeDirection > 0) {
    if (moveTargetIndex < last) {
      moveCurrentIndex = moveTargetIndex;
      moveTargetIndex = moveTargetIndex + 1;
    } else if (isMoveBackForth) {
      moveNodeDirection = -1;
      moveCurrentIndex = last;
      moveTargetIndex = last - 1;
    } else {
      moveCurrentIndex = 0;
      moveTargetIndex = 1;
    }
  } else {
    if (moveTargetIndex > 0) {
      moveCurrentIndex = moveTargetIndex;
      moveTargetIndex = moveTargetIndex - 1;
    } else {
      moveNodeDirection = 1;
      moveCurrentIndex = 0;
      moveTargetIndex = 1;
    }
  }
}

void clObstacleInterpolator::onUpdate() {
  if (!isMover || moveNodeArray.size() < 2) return;
  // The list shrank under a leg (scene code edits it): start over from the first leg.
  const int32_t count = int32_t(moveNodeArray.size());
  if (moveCurrentIndex < 0 || moveCurrentIndex >= count || moveTargetIndex < 0 || moveTargetIndex >= count) {
    moveCurrentIndex = 0;
    moveTargetIndex = 1;
    moveNodeDirection = 1;
  }
  // At moveSpeed 0.5 and a scroll factor of 1 a leg takes two seconds; a factor of 0 halts the
  // mover.
  moveInterpolationValue += moveSpeed * vr::Time::deltaTime() * actor_links::scrollFactor();
  if (moveInterpolationValue >= 1) {
    // The excess over 1 is dropped, so a new leg starts exactly on its first pivot and one frame
    // finishes at most one leg.
    moveInterpolationValue = 0;
    mNextLeg();
  }
  const vr::SceneNode* from = moveNodeArray[size_t(moveCurrentIndex)].get();
  const vr::SceneNode* to = moveNodeArray[size_t(moveTargetIndex)].get();
  // A pivot destroyed with its track piece: the mover stays where it is.
  if (!from || !to) return;
  const vr::Vec3 a = from->localPosition(), b = to->localPosition();
  node().setLocalPosition(a + (b - a) * moveInterpolationValue);
}
