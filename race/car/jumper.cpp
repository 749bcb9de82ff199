// The car's lifecycle and state machine: the start of the race, driving, crashes, the respawn,
// the finish line and the closing states.
#include "race/car/jumper.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "progress/profile_manager.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/director/platform_base.h"
#include "race/stage/video_stage.h"
#include "race/tutorial/tutorial.h"
#include "services/ios_tools.h"
#include "core/game_defs.h"
#include "core/game_refs.h"
#include "core/notification_center.h"
#include "core/notification_names.h"

namespace {
// Mathf.Lerp: t clamped to 0..1.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
// Speed easing: this fraction of the remaining gap per frame, whatever the frame time.
constexpr float cSPEED_EASING = 0.1f;
// Steering: units per pixel of finger travel, and the most per frame.
constexpr float cSTEER_PER_PIXEL = 0.016f;
// One frame reaches this cap at 37.5 pixels of travel (37.5 * 0.016 = 0.6); a faster drag moves
// the car no further in that frame.
constexpr float cSTEER_MAX_PER_FRAME = 0.6f;
// Compared with the finger's upward travel between two consecutive frames, not over the whole
// drag, so a slow long swipe never reaches it.
constexpr float cSWIPE_UP_THRESHOLD = 80.f;
// The crash and finish-line times are measured against the real frame time. The respawn, loss and
// win times advance by cFIXED_STEP per call instead, so they last a number of frames: 1.0 takes 63
// calls and 1.5 takes 94, whatever the frame rate.
constexpr float cCRASH_TIME = 0.8f;
constexpr float cFINISH_LINE_TIME = 1.0f;
constexpr float cRESPAWN_TIME = 1.0f;
constexpr float cLOSE_TIME = 1.0f;
constexpr float cWIN_TIME = 1.5f;

clMainCamera* raceCamera() { return clGameRefs::pMainCamera.script(); }

// Touches the node only when its state differs, because stepRun calls this every frame. An empty
// reference is ignored.
void setShown(const vr::NodeRef& n, bool shown) {
  if (vr::SceneNode* s = n.get(); s && s->activeSelf() != shown) s->setActive(shown);
}
}  // namespace

void clJumper::declare(vr::TypeBuilder<clJumper>& t) {
  t.field<&clJumper::debugDumpCollisions>("debugDumpCollisions")
      .field<&clJumper::theMesh>("theMesh")
      .field<&clJumper::avatarRoot>("avatarRoot")
      .field<&clJumper::theCollider>("theCollider")
      .field<&clJumper::minSpeed>("minSpeed")
      .field<&clJumper::maxSpeed>("maxSpeed")
      .field<&clJumper::animator>("animator")
      .field<&clJumper::brakeLights>("brakeLights")
      .field<&clJumper::wheels>("wheels");
  t.handler<&clJumper::NTF_GLB_PAUSE_ANIMATIONS>("NTF_GLB_PAUSE_ANIMATIONS")
      .handler<&clJumper::NTF_GLB_UNPAUSE_ANIMATIONS>("NTF_GLB_UNPAUSE_ANIMATIONS");
}

// The masks suit ray queries such as the one in HasGroundRaycast, while the plain indices identify
// a single layer and stay -1 until this has run.
void clJumper::onCreate() {
  layerMaskGround = vr::Layers::maskOf(clGameDefs::cLAYERMASK_GROUND);
  layerMaskBridgeTrigger = vr::Layers::maskOf(clGameDefs::cLAYERMASK_BRIDGE_TRIGGER);
  layerWalls = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_WALLS);
  layerEnemy = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_ENEMY);
  layerPlayerBullet = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_BULLET);
  layerBridgeTrigger = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_BRIDGE_TRIGGER);
  layerPickup = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_PICKUP);
  rb = node().getComponent<vr::RigidBody>();
}

// The default position is provisional: stepInit moves the car to the start mark once the track is
// ready. Both observers added here are removed in Finish.
void clJumper::onStart() {
  node().setPosition(cDEFAULT_POS);
  staticPlayerPosition = cDEFAULT_POS;
  clNotificationCenter::AddObserver(this, clNotificationNames::NTF_GLB_PAUSE_ANIMATIONS);
  clNotificationCenter::AddObserver(this, clNotificationNames::NTF_GLB_UNPAUSE_ANIMATIONS);
}

// A missing dispenser or factory is only logged, but without a maestro stepInit returns early
// every frame and the car stays in INIT.
void clJumper::Init() {
  if (clProfileManager* pm = clGameRefs::pProfileManager.get()) currentPlayerShopIndex = pm->mGetShopIndex();
  mApplyShopLook();
  clEngine* e = clEngine::instance();
  enemyDispenser = e ? e->enemyDispenser : vr::Ref<clEnemyDispenser>();
  enemyFactory = e ? e->enemyFactory : vr::Ref<clEnemyFactory>();
  maestro = e ? e->maestro : vr::Ref<clMaestro>();
  if (!enemyDispenser) vr::logLine("ERROR: Jumper was unable to retrieve enemy dispenser.");
  if (!enemyFactory) vr::logLine("ERROR: Jumper was unable to retrieve enemy factory.");
  InitSideMoveInput();
  UpdateMaxHealthToIdleManager();
  RestoreHealth();
  currentState = ePlayerState::INIT;
}

void clJumper::Finish() {
  clNotificationCenter::RemoveObserver(this, clNotificationNames::NTF_GLB_PAUSE_ANIMATIONS);
  clNotificationCenter::RemoveObserver(this, clNotificationNames::NTF_GLB_UNPAUSE_ANIMATIONS);
}

// Runs one step per call, so a state entered during a step gets its own first step on the next
// call. DEAD has no way out here, yet the car's place is still kept and published.
void clJumper::Process() {
  switch (currentState) {
    case ePlayerState::INIT:
      stepInit();
      break;
    case ePlayerState::IDLE:
      enterDirect(ePlayerState::WAIT_FOR_GAME_IS_LIVE);
      break;
    case ePlayerState::WAIT_FOR_GAME_IS_LIVE:
      stepWaitForGameIsLive();
      break;
    case ePlayerState::RUN:
      stepRun();
      break;
    case ePlayerState::CRASH:
      stepCrash();
      break;
    case ePlayerState::RESPAWN:
      stepRespawn();
      break;
    case ePlayerState::FINISH_LINE:
      stepFinishLine();
      break;
    case ePlayerState::LOSE:
      lostElapsedTime += cFIXED_STEP;
      if (lostElapsedTime >= cLOSE_TIME) enterDirect(ePlayerState::DEAD);
      break;
    case ePlayerState::WIN:
      winElapsedTime += cFIXED_STEP;
      if (winElapsedTime >= cWIN_TIME) enterDirect(ePlayerState::DEAD);
      break;
    case ePlayerState::DEAD:
      break;
  }
  // Comes after the step, which may have steered the car or attached it to the cursor, and before
  // the position is published, so readers get the corrected z.
  keepFilmedPlace();
  staticPlayerPosition = node().position();
}

void clJumper::enterDirect(ePlayerState s) {
  previousState = currentState;
  currentState = s;
  stateElapsedTime = 0;
}

// The state is already switched when the entry actions run. States under default get only the
// bookkeeping of enterDirect; their own timers are not reset here.
void clJumper::RequestChangeState(ePlayerState s) {
  enterDirect(s);
  clMainCamera* cam = raceCamera();
  switch (s) {
    case ePlayerState::FINISH_LINE:
      if (cam) cam->DisableFxFocus();
      setColliderEnabled(false);
      finishLineElapsedTime = 0;
      SetAnimatorTrigger(cANIM_PARAM_TRIGGER_CAR_FINISH_LINE);
      break;
    case ePlayerState::CRASH:
      if (cam) {
        cam->DisableFxFocus();
        cam->Shake(0.25f, 0.25f);
      }
      setColliderEnabled(false);
      SetAnimatorTrigger(cANIM_PARAM_TRIGGER_CAR_CRASH);
      // The slow-down shows: the brake lights come on at the hit.
      setShown(brakeLights, true);
      // A value left from an earlier crash would already exceed cCRASH_TIME and end this one on
      // its first step.
      crashElapsedTime = 0;
      clIOSTools::Impact(clIOSTools::ImpactFeedback::Heavy);
      ++crashCount;
      // Tests for equality so that the bot is activated once, on the third crash, and not again on
      // the fourth.
      if (crashCount == cCRASH_COUNT_TO_ACTIVATE_LEADING_BOT)
        if (clMaestro* m = maestro.get()) m->ActivateLeadingBot();
      break;
    case ePlayerState::RUN:
      setColliderEnabled(true);
      SetAnimatorTrigger(cANIM_PARAM_TRIGGER_CAR_IDLE);
      break;
    default:
      break;
  }
}

// Retried every frame until the maestro is idle, then runs once, since it leaves INIT.
void clJumper::stepInit() {
  clMaestro* m = maestro.get();
  if (!m || m->currentState != clMaestro::STATE_IDLE) return;

  vr::SceneNode* start = nullptr;
  if (!m->track.platformsArray.empty())
    if (clPlatformBase* first = m->track.platformsArray[0].get()) start = first->playerStartPos.get();
  if (start) {
    if (vr::RigidBody* body = rb.get())
      body->setPosition(start->position());
    else
      node().setPosition(start->position());
    if (vr::SceneNode* avatar = avatarRoot.get()) avatar->setLocalScale(start->localScale());
  } else {
    vr::logLine("WARNING: Jumper found no player start mark on the first track piece; the car starts where it is.");
  }
  // Reads the rigid body first because that is what was moved above when the car has one.
  staticPlayerPosition = rb ? rb->position() : node().position();
  // The rest of the setup still completes within this call, before Process can act on IDLE.
  enterDirect(ePlayerState::IDLE);
  if (clMainCamera* cam = raceCamera()) cam->SkipInitialFlyBy();

  videoStage = m->videoStage;
  clVideoStage* stage = videoStage.get();
  if (stage) {
    minSpeed = stage->gp.playerMinSpeed;
    maxSpeed = stage->gp.playerMaxSpeed;
  }
  racePosition = m->GetPlayerRacePosition();
  vr::SceneNode* left = stage ? stage->gp.playerMin.get() : nullptr;
  vr::SceneNode* right = stage ? stage->gp.playerMax.get() : nullptr;
  if (left && right) {
    // Swapped markers would make the steering clamp meaningless: order them.
    trackMinX = std::min(left->position().x, right->position().x);
    trackMaxX = std::max(left->position().x, right->position().x);
  } else {
    vr::logLine("WARNING: Jumper found no road edge markers on the stage; steering is off.");
    // With both edges at one x, the clamp in stepRun gives that x for every drag.
    trackMinX = trackMaxX = node().position().x;
  }
  trackMiddleX = (trackMinX + trackMaxX) * 0.5f;
  setShown(brakeLights, true);
  perfectRun = true;
}

void clJumper::stepWaitForGameIsLive() {
  if (!clEngine::gameIsLive) return;
  RequestChangeState(ePlayerState::RUN);
  if (clMaestro* m = maestro.get()) lastCheckPoint = m->GetNearestRespawnPointBackFromZ(node().position().z + 2.f);
  if (clEngine::tutorialModeActive) {
    isInvincible = true;
    clTutorial::EVENT_GAME_STARTED();
  }
  // Attached before playback starts, so the offset is measured against the pose at which the stage
  // is waiting.
  rideOnCursor();
  if (clVideoStage* stage = videoStage.get()) stage->Play();
}

void clJumper::rideOnCursor() {
  clVideoStage* stage = videoStage.get();
  vr::SceneNode* cursor = stage ? stage->cursor.get() : nullptr;
  if (!cursor) {
    vr::logLine("WARNING: Jumper has no stage cursor to ride on; the car stays in place.");
    return;
  }
  // From now on the stage carries the car along the road; steering moves it across in world x.
  if (node().parent() != cursor) node().setParent(cursor, true);
  ridingCursor_ = true;
  // With the car at z 4 and the target at 10 the offset is -6; when the target reaches 25,
  // keepFilmedPlace puts the car at 19.
  rideOffsetZ_ = node().position().z - cursorTargetZ();
}

// Falls back from the filmed keyframes to the cursor's own position, and then to the car's z,
// which makes the offset zero.
float clJumper::cursorTargetZ() const {
  const clVideoStage* stage = videoStage.get();
  if (stage && stage->IsUsable()) return stage->SamplePose(stage->StageTime()).cursorTarget.z;
  const vr::SceneNode* cursor = stage ? stage->cursor.get() : nullptr;
  return cursor ? cursor->position().z : node().position().z;
}

// Corrects z alone: x belongs to the steering and y is left as it is. The parent check stops it
// from pulling a car that is no longer under the cursor.
void clJumper::keepFilmedPlace() {
  const clVideoStage* stage = videoStage.get();
  // Without keyframes the cursor itself is all there is: the parenting carries the car.
  if (!ridingCursor_ || !stage || !stage->IsUsable() || node().parent() != stage->cursor.get()) return;
  vr::Vec3 p = node().position();
  p.z = cursorTargetZ() + rideOffsetZ_;
  node().setPosition(p);
}

void clJumper::setPlaybackSpeed(float s) {
  if (clVideoStage* stage = videoStage.get()) stage->SetPlaybackSpeed(s);
}

// The race position is refreshed before the race-over test, because stepFinishLine decides win or
// loss from the value stored here.
void clJumper::stepRun() {
  if (crashGraceLeft_ > 0) crashGraceLeft_ -= vr::Time::deltaTime();
  clMaestro* m = maestro.get();
  // Going from 3 bots ahead to 1 raises two events; losing places raises none.
  const int32_t previousPosition = racePosition;
  if (m) racePosition = m->GetPlayerRacePosition();
  // The tutorial counts every bot passed as a shot.
  for (int32_t i = racePosition; i < previousPosition; ++i) clTutorial::EVENT_PLAYER_SHOT_ENEMY();
  if (m && m->raceIsOver) {
    RequestChangeState(ePlayerState::FINISH_LINE);
    return;
  }
  // Must precede every read of the input flags below, and run once per frame: a second call would
  // clear the press and release edges.
  HandleSideMoveInput(cSWIPE_UP_THRESHOLD);
  // The tutorial's rope: held while the finger is down.
  if (inputAquiredThisFrame) clTutorial::EVENT_PLAYER_GRABBED_ROPE();
  if (inputReleasedThisFrame) clTutorial::EVENT_PLAYER_RELEASED_ROPE();
  clMainCamera* cam = raceCamera();
  if (hasInput) {
    if (inputAquiredThisFrame && cam) cam->EnableFxFocus();
    if (speed != maxSpeed) {
      // From 0.7 towards 1.0 the first step gives 0.73. Within 0.1 of the top it jumps to
      // maxSpeed, as easing alone would only creep closer and the test above would keep passing.
      speed = speed + cSPEED_EASING >= maxSpeed ? maxSpeed : lerp(speed, maxSpeed, cSPEED_EASING);
      setPlaybackSpeed(speed);
    }
    vr::Vec3 p = node().position();
    // A 20-pixel drag gives 0.32 units; 50 pixels would give 0.8 and is cut to 0.6.
    float dx = std::clamp(touchDelta.x * cSTEER_PER_PIXEL, -cSTEER_MAX_PER_FRAME, cSTEER_MAX_PER_FRAME);
    // The clamp needs trackMinX not to exceed trackMaxX, which stepInit ensures by ordering the
    // markers.
    p.x = std::clamp(p.x + dx, trackMinX, trackMaxX);
    node().setPosition(p);
    setShown(brakeLights, false);
  } else {
    // Also brings the car up from rest when nobody touches the screen: with minSpeed 0.7 the first
    // frame goes from 0 to 0.07.
    speed = lerp(speed, minSpeed, cSPEED_EASING);
    setPlaybackSpeed(speed);
    if (inputReleasedThisFrame && cam) cam->DisableFxFocus();
    setShown(brakeLights, true);
  }
  RotateWheels();
}

void clJumper::stepCrash() {
  if (speed != 0) {
    // Closes a tenth of the gap to 0.1 each frame, so 1.0 becomes 0.91 and then 0.829: the video
    // slows down progressively rather than freezing at the hit.
    speed = lerp(speed, 0.1f, 0.1f);
    if (speed < 0.05f) speed = 0;
    setPlaybackSpeed(speed);
  }
  crashElapsedTime += vr::Time::deltaTime();
  if (crashElapsedTime > cCRASH_TIME) {
    RequestChangeState(ePlayerState::RUN);
    // Entering RUN has just switched the collider back on while the car may still touch the bot it
    // hit; the grace keeps that from being a new crash. It counts down in stepRun only.
    crashGraceLeft_ = cSAME_BOT_GRACE;
  }
}

void clJumper::stepRespawn() {
  // Lowers the car by 0.05 per call until the ray finds ground, so a car held above the road
  // settles on it in small steps.
  if (!HasGroundRaycast()) node().translate({0, -0.05f, 0}, true);
  respawnElapsedTime += cFIXED_STEP;
  if (respawnElapsedTime > cRESPAWN_TIME) RequestChangeState(ePlayerState::RUN);
}

void clJumper::stepFinishLine() {
  finishLineElapsedTime += vr::Time::deltaTime();
  if (finishLineElapsedTime <= cFINISH_LINE_TIME) return;
  // Zero means no bot is ahead. The position is not refreshed in this phase, so a place changed
  // after the race ended has no effect on the result.
  if (racePosition == 0)
    ActivateWinCondition();
  else
    TerminateThePlayerAndGameOver();
}
