// The race camera: registration, the per-frame step after the race's frame, focus and shake.
#include "race/car/main_camera.h"

#include <algorithm>

#include "platform/base/random.h"
#include "platform/camera/camera.h"
#include "platform/loop/time.h"
#include "platform/render/focus_blur.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/type_registry.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "core/game_defs.h"
#include "core/game_refs.h"
#include "core/notification_center.h"
#include "core/notification_names.h"

namespace {
// The fraction is clamped to 0..1, so a step never overshoots its target.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
}  // namespace

void clMainCamera::declare(vr::TypeBuilder<clMainCamera>& t) {
  t.field<&clMainCamera::focus>("focus")
      .field<&clMainCamera::fixedY>("fixedY")
      .field<&clMainCamera::fixedLook>("fixedLook")
      .field<&clMainCamera::playerOffsetY>("playerOffsetY")
      .field<&clMainCamera::playerOffsetZ>("playerOffsetZ")
      .field<&clMainCamera::playerOffsetX>("playerOffsetX")
      .field<&clMainCamera::shakeForce>("shakeForce")
      .field<&clMainCamera::DEBUG_DONT_FOLLOW>("DEBUG_DONT_FOLLOW");
}

// Registers the node found by name as the race camera and falls back to its own node when the
// world has none. The state stays IDLE, in which no step moves the camera except a shake, until a
// reset, a skip or a fly-by changes it.
void clMainCamera::onCreate() {
  // The frame rate is the window's cap (60); there is nothing to ask of the platform here.
  pTransform = &node();
  pCamera = node().getComponent<vr::Camera>();
  vr::SceneNode* named = node().world().findByName(clGameDefs::cTAG_CAMERA);
  clGameRefs::pMainCamera.mAssign(named ? named : &node());
  currentState = eState::IDLE;
}

void clMainCamera::onLateUpdate() { mLateStep(); }

void clMainCamera::ResetForNewRound() {
  node().setPosition(cDEFAULT_POS);
  node().setRotation(vr::Quat::identity());
  playerWonOffsetY = 0;
  isStatic = false;
  lerpToEndGame = false;
  if (vr::FocusBlur* f = focus.get()) f->setEnabled(false);
  processFocus = false;
  currentState = eState::PUPPET;
}

void clMainCamera::SkipInitialFlyBy() {
  clNotificationCenter::PostNotification(this, clNotificationNames::NTF_SPRING_IN_SUB_MAIN);
  currentState = eState::PUPPET;
  lerpToEndGame = false;
}

// A new shake replaces the force and time of a running one; they do not add up. shakeElapsedTime
// holds the seconds left and counts down.
void clMainCamera::Shake(float shakeForce_, float shakeTime_) {
  isShaking = true;
  shakeElapsedTime = shakeTime_;
  shakeForce = shakeForce_;
}

void clMainCamera::StayStatic(float theTime) {
  staticElapsedTime = theTime;
  isStatic = true;
}

// Only sets the targets and restarts the fade; stepFocus does the work frame by frame. A size
// target of 1 also tells it to switch the effect off at the end.
void clMainCamera::DisableFxFocus() {
  focusEyesTarget = 23;
  focusSizeTarget = 1;
  focusLerpVal = 0;
  processFocus = true;
}

// Sets the offsets that the follow mode uses; an unknown mode changes nothing. Only the
// follow-player mode also stops the end-game sweep.
void clMainCamera::SetCameraMode(int32_t camMode) {
  if (camMode == cCAM_MODE_FOLLOW_PLAYER) {
    lerpToEndGame = false;
    playerOffsetY = 4;
    playerOffsetZ = 10;
    playerOffsetX = 0;
  } else if (camMode == cCAM_MODE_END_GAME) {
    playerOffsetY = 8;
    playerOffsetZ = 20;
    playerOffsetX = 0;
  }
}

// Nothing moves without an engine and its car, not even the puppet pose. The shake comes last
// because the state steps write absolute positions and would wipe out an offset added before them.
void clMainCamera::mLateStep() {
  if (DEBUG_DONT_FOLLOW) return;
  clEngine* engine = clEngine::instance();
  if (!engine || !engine->jumper) return;
  if (DEBUG_NEXT_CAM_MODE) {
    DEBUG_NEXT_CAM_MODE = false;
    // Cycles 0, 1, 0, so the first request after start selects the end-game mode.
    if (++DEBUG_CURRENT_CAM_MODE >= 2) DEBUG_CURRENT_CAM_MODE = 0;
    SetCameraMode(DEBUG_CURRENT_CAM_MODE);
  }
  stepFocus();
  switch (currentState) {
    case eState::PUPPET:
      stepPuppet();
      break;
    case eState::FOLLOW_PLAYER:
      stepFollow();
      break;
    case eState::FLY_BY:
      stepFlyBy();
      break;
    case eState::IDLE:
      break;
  }
  stepShake();
}

void clMainCamera::stepFocus() {
  if (!processFocus) return;
  // The growing fraction is applied to the gap that remains, so the fade starts slowly and speeds
  // up. A size going from 5 to 1 reads 4.84 after the first frame (4% of 4) and about 4.53 after
  // the second (8% of 3.84). The last step uses a fraction of 1 and lands on the target.
  focusLerpVal += cFOCUS_STEP;
  vr::FocusBlur* f = focus.get();
  if (focusLerpVal > 1.f) {
    processFocus = false;
    focusLerpVal = 1.f;
    if (focusSizeTarget == 1.f && f) f->setEnabled(false);
  }
  if (f) {
    f->eyes = lerp(f->eyes, focusEyesTarget, focusLerpVal);
    f->size = lerp(f->size, focusSizeTarget, focusLerpVal);
  }
}

void clMainCamera::stepPuppet() {
  // Before the race is live, or before the stage has produced a pose, the stage places the
  // camera itself.
  if (!clEngine::gameIsLive || puppetFarPlaneClip <= 0) return;
  node().setPosition(puppetPosition);
  node().setRotation(puppetRotation);
  if (vr::Camera* c = pCamera.get()) c->farPlane = puppetFarPlaneClip;
}

void clMainCamera::stepShake() {
  if (!isShaking) return;
  if (shakeElapsedTime > 0) {
    shakeElapsedTime -= vr::Time::deltaTime();
    // Two draws in a fixed order, so a seeded run repeats.
    vr::Vec3 dir = vr::Random::insideUnitSphere();
    // Scales a direction no longer than 1, so the camera moves by at most shakeForce in a frame.
    float amount = vr::Random::rangeFloat(0, shakeForce);
    node().setPosition(node().position() + dir * amount);
  } else {
    isShaking = false;
  }
}
