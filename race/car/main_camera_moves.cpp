// The race camera's moves of its own: the follow mode and the fly-by.
#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "core/notification_center.h"
#include "core/notification_names.h"

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
// The follow mode closes this fraction of the gap to its target pose every frame.
constexpr float cFOLLOW_EASING = 0.98f;
// Applied once per frame to the remaining gap: an offset of 4 heading for 8 becomes 4.2, then
// 4.39.
constexpr float cEND_GAME_EASING = 0.05f;
}  // namespace

// Starts above the director's exit mark, waits 2 seconds, moves to the start mark and hands over
// to the follow mode. The view offset is taken from the current player offsets, so SetCameraMode
// has to run before this call to affect it.
void clMainCamera::StartInitialFlyBy() {
  clEngine* e = clEngine::instance();
  clMaestro* m = e ? e->maestro.get() : nullptr;
  if (!m) {
    vr::logLine("WARNING: Main camera has no race director for its opening fly-by.");
    return;
  }
  RequestFlyBy(2, m->playerExitPos.get(), m->playerStartPos.get(), 2, 0, eState::FOLLOW_PLAYER,
               {0, playerOffsetY, -playerOffsetZ}, {69, 0, 0}, clNotificationNames::NTF_SPRING_IN_SUB_MAIN);
}

// Stores the whole request, puts the camera at the start pose at once and lets stepFlyBy carry it
// out. A new request replaces a running one from its first phase; without both nodes nothing
// changes, including the state.
void clMainCamera::RequestFlyBy(float travelTime, vr::SceneNode* startPos, vr::SceneNode* endPos, float startDelay,
                                float endDelay, eState destinationState, vr::Vec3 viewOffset, vr::Vec3 viewRot,
                                const std::string& theNotificationMessage) {
  if (!startPos || !endPos) {
    vr::logLine("WARNING: Main camera fly-by without its start or end node; the camera stays as it is.");
    return;
  }
  flyByTravelTime = travelTime;
  flyByStartPivot = startPos;
  flyByEndPivot = endPos;
  flyByStartDelay = startDelay;
  flyByEndDelay = endDelay;
  flyByDestinationState = destinationState;
  flyByViewOffset = viewOffset;
  flyByRotation = viewRot;
  flyByNotificationMessage = theNotificationMessage;
  node().setPosition(startPos->position() + viewOffset);
  node().setLocalRotation(vr::Quat::euler(viewRot));
  currentState = eState::FLY_BY;
  flyByInterpolationValue = 0;
  flyBySubState = 0;
}

// Runs start wait, move and end wait in turn. flyByInterpolationValue counts seconds in the waits
// and is the 0..1 fraction in the move, so it is zeroed at each change of phase.
void clMainCamera::stepFlyBy() {
  const float dt = vr::Time::deltaTime();
  switch (flyBySubState) {
    case 0:
      flyByInterpolationValue += dt;
      if (flyByInterpolationValue > flyByStartDelay) {
        flyByInterpolationValue = 0;
        flyBySubState = 1;
      }
      break;
    case 1: {
      // The move takes about one second whatever flyByTravelTime says.
      const float reached = flyByInterpolationValue + dt;
      // Capped so that the last step places the camera exactly on the end node; the uncapped value
      // decides when the move is over.
      flyByInterpolationValue = std::min(reached, 1.f);
      vr::SceneNode* a = flyByStartPivot.get();
      vr::SceneNode* b = flyByEndPivot.get();
      if (a && b)
        node().setPosition(vr::Vec3::lerp(a->position(), b->position(), flyByInterpolationValue) + flyByViewOffset);
      if (reached >= 1.f) {
        flyByInterpolationValue = 0;
        flyBySubState = 2;
      }
      break;
    }
    case 2:
      flyByInterpolationValue += dt;
      if (flyByInterpolationValue > flyByEndDelay) {
        flyByInterpolationValue = 0;
        // The state changes before the message goes out, so a receiver already finds the camera in
        // its destination state and may change it again.
        currentState = flyByDestinationState;
        flyBySubState = 3;
        if (!flyByNotificationMessage.empty())
          clNotificationCenter::PostNotification(this, flyByNotificationMessage);
      }
      break;
    default:
      break;
  }
}

void clMainCamera::stepFollow() {
  const float dt = vr::Time::deltaTime();
  if (isStatic) {
    // The flag stays set after the time runs out; the count simply remains at or below 0 and no
    // longer blocks. The freeze also holds the end-game sweep below.
    staticElapsedTime -= dt;
    if (staticElapsedTime > 0) return;
  }
  if (lerpToEndGame) {
    playerOffsetY = lerp(playerOffsetY, 8, cEND_GAME_EASING);
    playerOffsetZ = lerp(playerOffsetZ, endGameZTarget, cEND_GAME_EASING);
    // The cosine turns the steady 0..1 sweep into one that slows at both ends: 0.25 gives about
    // 0.15, a side offset near -14, and 0.5 gives an offset near 0. At a rate of 0.25 per second a
    // full pass takes about 4 seconds.
    const float c = 0.5f - std::cos(endGameXLerp * 3.14f) * 0.5f;
    playerOffsetX = lerp(-20, 20, c);
    endGameXLerp += endGameXLerpDir * dt;
    if (endGameXLerp > 1) {
      // Set back just inside the range before the direction flips, so the next frame moves away
      // from the limit. Each turn also draws a new distance; being negative, it puts the camera at
      // a higher z than its target.
      endGameXLerp = 0.99f;
      endGameXLerpDir = -endGameXLerpDir;
      endGameZTarget = vr::Random::rangeFloat(-50, -20);
    } else if (endGameXLerp < 0) {
      endGameXLerp = 0.01f;
      endGameXLerpDir = -endGameXLerpDir;
      endGameZTarget = vr::Random::rangeFloat(-50, -20);
    }
  }
  clEngine* e = clEngine::instance();
  clJumper* car = e ? e->jumper.get() : nullptr;
  vr::SceneNode* look = botTransform.get();
  // A bot serves as both source and look. For the car, the look is its node and the source its
  // body mesh, when there is one.
  vr::SceneNode* source = look;
  if (!look) {
    if (!car) return;
    look = &car->node();
    source = car->theMesh ? car->theMesh.get() : look;
  }
  const vr::Vec3 p = source->position();
  const vr::Vec3 l = look->position();
  // With the look and source at (1, 0.5, 100) and offsets of 0, 4 and 10 in x, y and z, the target
  // is (1, 4.5, 90). The camera then sits 98% of the way there from the source, at y 4.42 and z
  // 90.2. fixedY drops the look's height, so bumps do not lift the camera.
  const vr::Vec3 target{l.x + playerOffsetX, playerOffsetY + (fixedY ? 0.f : l.y), l.z - playerOffsetZ};
  node().setPosition(vr::Vec3::lerp(p, target, cFOLLOW_EASING));
}
