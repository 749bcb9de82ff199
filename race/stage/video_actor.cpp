/*
 * Runs a stage actor through its start decision, its activation and its motion. onStart either
 * leaves the actor out or sets its first activation state; onUpdate then waits for the race camera
 * and moves a MOVER. Activation latches in hasBeenActivated, so the camera moving away again does
 * not undo it.
 */
#include "race/stage/video_actor.h"

#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "race/stage/stage_links.h"

void clVideoActor::declare(vr::TypeBuilder<clVideoActor>& t) {
  t.field<&clVideoActor::editorPlaceHolderGO>("editorPlaceHolderGO")
      .field<&clVideoActor::activationMode>("activationMode")
      .field<&clVideoActor::activationRange>("activationRange")
      .field<&clVideoActor::activationProb>("activationProb")
      .field<&clVideoActor::activationProbRange>("activationProbRange")
      .field<&clVideoActor::motionType>("motionType")
      .field<&clVideoActor::motionVector>("motionVector")
      .field<&clVideoActor::stopMotionIfBehindPlayer>("stopMotionIfBehindPlayer")
      .field<&clVideoActor::spawnMode>("spawnMode")
      .field<&clVideoActor::enemyType>("enemyType")
      .field<&clVideoActor::changeLane>("changeLane")
      .field<&clVideoActor::changeLaneRate>("changeLaneRate")
      .field<&clVideoActor::changeLaneRateRandom>("changeLaneRateRandom")
      .field<&clVideoActor::changeLaneMaxCount>("changeLaneMaxCount", 0, 1000)
      .field<&clVideoActor::canBeBumped>("canBeBumped")
      .field<&clVideoActor::bumpFactor>("bumpFactor")
      .field<&clVideoActor::hasBeenActivated>("hasBeenActivated")
      .field<&clVideoActor::hasSpawned>("hasSpawned");
}

void clVideoActor::onStart() {
  // RANDOM: one race in activationProbRange leaves the actor out.
  if (activationProb == eActivationProbability::RANDOM && activationProbRange >= 1 &&
      vr::Random::rangeInt(0, activationProbRange) == 0) {
    // Returning here leaves hasBeenActivated as loaded and the placeholder in place.
    leftOut_ = true;
    node().setActive(false);
    return;
  }
  // Overwrites whatever value the template gave hasBeenActivated.
  hasBeenActivated = activationMode == eActivationMode::START_ACTIVE;
  if (vr::SceneNode* placeholder = editorPlaceHolderGO.get()) node().world().destroy(placeholder);
}

void clVideoActor::onUpdate() {
  if (!hasBeenActivated) {
    vr::SceneNode* cam = stage_links::raceCameraNode();
    // The distance must be strictly below the range, so a RANGE_ACTIVATED actor with range 0 stays
    // waiting.
    if (!cam || vr::Vec3::distance(cam->position(), node().position()) >= activationRange) return;
    hasBeenActivated = true;
  }
  if (motionType != eMotion::MOVER || !stage_links::gameIsLive()) return;
  vr::Vec3 p = node().position();
  // Only z is compared, and being level with the player also stops the actor. The test is repeated
  // each frame, so motion resumes if the actor is ahead again.
  if (stopMotionIfBehindPlayer && !(p.z > stage_links::playerPosition().z)) return;
  node().setPosition(p + motionVector * vr::Time::deltaTime());
}

// On each axis the gap to v grows by bumpFactor times itself: actor at x 3, v at x 1 and factor
// 0.5 give x 4. A factor of 0 leaves that axis unchanged.
void clVideoActor::Bump(vr::Vec3 v) {
  vr::Vec3 p = node().position();
  node().setPosition(p + vr::Vec3::scale(p - v, bumpFactor));
}
