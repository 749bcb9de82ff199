/*
 * Runs a four-state cycle in onUpdate: PATROL slides the node between two patrol nodes, SEEK
 * steers it at the car, RETURN walks it to the leg's start node and WAIT_BEFORE_PATROL holds it
 * there. The leg is shared state: moveCurrentIndex, moveTargetIndex and moveInterpolationValue say
 * where the sentry is, and mLegSpeed has to run after either index changes. StopFollowingPlayer
 * resets the leg to nodes 0 and 1, so a return ends at node 0, where the patrol starts over.
 */
#include "race/hostile/sentry.h"

#include "platform/base/log.h"
#include "platform/math/quat.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"

void clSentry::declare(vr::TypeBuilder<clSentry>& t) {
  t.field<&clSentry::isMover>("isMover")
      .field<&clSentry::isMoveBackForth>("isMoveBackForth")
      .field<&clSentry::moveSpeed>("moveSpeed")
      .field<&clSentry::moveNodeArray>("moveNodeArray")
      .field<&clSentry::mrHead>("mrHead")
      .field<&clSentry::matActive>("matActive")
      .field<&clSentry::matInactive>("matInactive");
  t.handler<&clSentry::StopFollowingPlayer>("StopFollowingPlayer");
}

// An index outside the array gives null, so callers test the node and not the index.
vr::SceneNode* clSentry::mNode(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= static_cast<int32_t>(moveNodeArray.size())) return nullptr;
  return moveNodeArray[static_cast<size_t>(aIndex)].get();
}

void clSentry::onStart() {
  if (isMover) {
    if (moveNodeArray.size() < 2) {
      vr::logLine("ERROR: Obstacle interpolator configured as mover but the pivot array is less than 2. Disabling script!");
      setEnabled(false);
      return;
    }
    // An empty entry would stall the patrol at the leg that uses it, so the whole array is checked
    // before the first step.
    for (const vr::NodeRef& r : moveNodeArray)
      if (!r.get()) {
        vr::logLine("ERROR: null node found on moveArray for sentry: " + node().name());
        setEnabled(false);
        return;
      }
  }
  currentState = eState::PATROL;
  mSetHead(matInactive);
  if (clEngine* e = clEngine::instance()) jumper = e->jumper;
  moveInterpolationValue = 0;
  moveCurrentIndex = 0;
  moveTargetIndex = 1;
  moveNodeDirection = 1;
  if (moveNodeArray.size() >= 2) mLegSpeed();
}

void clSentry::mLegSpeed() {
  const vr::SceneNode* a = mNode(moveCurrentIndex);
  const vr::SceneNode* b = mNode(moveTargetIndex);
  const float d = a && b ? vr::Vec3::distance(a->position(), b->position()) : 0;
  // Converts a speed in units into a share of the leg, so long and short legs are walked at the
  // same pace. A leg of 20 units gives 5 / 20 = 0.25 per second, or 0.004 per frame at cSTEP,
  // which is 250 frames. Coinciding nodes skip the division and use 5 as the share itself.
  moveSpeed = d > 0 ? cPATROL_NODE_INTERPOLATION_SPEED / d : cPATROL_NODE_INTERPOLATION_SPEED;
}

void clSentry::mNextLeg() {
  const int32_t n = static_cast<int32_t>(moveNodeArray.size());
  moveCurrentIndex = moveTargetIndex;
  // With three nodes, arriving at node 2 makes next 3, which is past the end: back and forth turns
  // the direction to -1 and goes to node 1, while a loop goes to node 0. Arriving at node 0 on the
  // way back makes next -1, which turns the direction to 1 again. Both turns count on at least two
  // nodes.
  int32_t next = moveCurrentIndex + moveNodeDirection;
  if (next >= n) {
    if (isMoveBackForth) {
      moveNodeDirection = -1;
      next = moveCurrentIndex - 1;
    } else {
      next = 0;
    }
  } else if (next < 0) {
    moveNodeDirection = 1;
    next = moveCurrentIndex + 1;
  }
  moveTargetIndex = next;
  moveInterpolationValue = 0;
  mLegSpeed();
}

void clSentry::mTurnToward(vr::Vec3 aWorldTarget) {
  const vr::Vec3 p = node().position();
  const vr::Vec3 flat{aWorldTarget.x - p.x, 0, aWorldTarget.z - p.z};
  // A target straight above, below or at the node leaves no horizontal direction to normalize, so
  // the heading stays as it is.
  if (flat.lengthSquared() < 1e-8f) return;
  node().setRotation(vr::Quat::slerp(node().rotation(), vr::Quat::lookRotation(flat.normalized()), cTURN_BLEND));
}

void clSentry::mSetHead(const std::shared_ptr<vr::Material>& aMaterial) {
  // An unset material leaves the head with the one it has.
  if (vr::MeshRenderer* head = mrHead.get(); head && aMaterial) head->material = aMaterial;
}

vr::Vec3 clSentry::mPlayerPos() const {
  if (const clJumper* j = jumper.get()) return j->node().position();
  return clJumper::staticPlayerPosition;
}

void clSentry::StartFollowingPlayer() {
  mSetHead(matActive);
  currentState = eState::SEEK;
}

// Takes effect in whatever state the sentry is, so a patrolling one also breaks off and walks to
// node 0.
void clSentry::StopFollowingPlayer() {
  mSetHead(matInactive);
  moveInterpolationValue = 0;
  moveCurrentIndex = 0;
  moveTargetIndex = 1;
  moveNodeDirection = 1;
  if (moveNodeArray.size() >= 2) mLegSpeed();
  currentState = eState::RETURN;
}

void clSentry::onUpdate() {
  const vr::Vec3 player = mPlayerPos();
  switch (currentState) {
    case eState::PATROL: {
      // A sentry that is no mover stops here, so it neither moves nor looks for the player while
      // in PATROL.
      if (!isMover) break;
      moveInterpolationValue += moveSpeed * cSTEP;
      if (moveInterpolationValue >= 1) mNextLeg();
      const vr::SceneNode* a = mNode(moveCurrentIndex);
      const vr::SceneNode* b = mNode(moveTargetIndex);
      if (!a || !b) break;
      node().setLocalPosition(vr::Vec3::lerp(a->localPosition(), b->localPosition(), moveInterpolationValue));
      // The leg's direction is added to the sentry's own position, so it faces along the leg even
      // when it is almost at the node.
      mTurnToward(node().position() + (b->position() - a->position()));
      if (vr::Vec3::distance(node().position(), player) < cPLAYER_TRACKING_DIST) StartFollowingPlayer();
      break;
    }
    case eState::SEEK: {
      mTurnToward(player);
      const float d = vr::Vec3::distance(node().position(), player);
      // The step follows the current heading, which is only partly turned toward the car, so the
      // sentry approaches in a curve. It is 5 * 0.016 = 0.08 units per frame.
      if (d > cPLAYER_MAX_PROXIMITY) node().setPosition(node().position() + node().forward() * (cFOLLOW_SPEED * cSTEP));
      // The losing distance is larger than the tracking one so the state doesn't flicker at the
      // edge: at 12 units a seeking sentry goes on, while a patrolling one doesn't start.
      if (d > cPLAYER_LOSE_TRACKING_DIST) StopFollowingPlayer();
      break;
    }
    case eState::RETURN: {
      const vr::SceneNode* home = mNode(moveCurrentIndex);
      // Without patrol nodes there is nowhere to return to, so the sentry waits where it stands.
      if (!home) {
        elapsedTime = 0;
        currentState = eState::WAIT_BEFORE_PATROL;
        break;
      }
      mTurnToward(home->position());
      if (vr::Vec3::distance(node().position(), home->position()) <= cPLAYER_MAX_PROXIMITY) {
        elapsedTime = 0;
        currentState = eState::WAIT_BEFORE_PATROL;
        break;
      }
      node().setPosition(node().position() + node().forward() * (cFAST_FOLLOW_SPEED * cSTEP));
      break;
    }
    case eState::WAIT_BEFORE_PATROL:
      elapsedTime += cSTEP;
      if (elapsedTime > cWAIT_BEFORE_PATROL) currentState = eState::PATROL;
      break;
  }
}
