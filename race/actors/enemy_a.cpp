/*
 * Runs a rival car that drives itself, from its hand-out by the pool to a parking spot beyond the
 * finish line. StartEnemy resets the run and takes in motion, range and lane settings; each update
 * then runs the mind, the state machine and what is left of a push from Bump, in that order.
 * States go from INIT through IDLE and WAIT_RANGE to DRIVE and FINISHED_RACE, while RESPAWN leads
 * back to IDLE. Driving uses a fixed step per update, whereas the mind's timers use frame time.
 * Lane settings live on the stage actor if there is one, otherwise in the bot.
 */
#include "race/actors/enemy_a.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/physics/physics.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/text/text_label.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/game_meta_command.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/actors/race_links.h"
#include "race/stage/theme_manager.h"
#include "race/stage/video_actor.h"
#include "core/game_defs.h"
#include "core/game_refs.h"

void clEnemy_A::stBotProfile::declareFields(vr::RecordFields<stBotProfile>& f) {
  f.add<&stBotProfile::activationRange>("activationRange");
  f.add<&stBotProfile::motionVector>("motionVector");
  f.add<&stBotProfile::changeLaneElapsedTime>("changeLaneElapsedTime");
  f.add<&stBotProfile::changeLaneTargetTime>("changeLaneTargetTime");
  f.add<&stBotProfile::currentLane>("currentLane");
  f.add<&stBotProfile::targetLane>("targetLane");
  f.add<&stBotProfile::changeLaneCount>("changeLaneCount");
}

void clEnemy_A::stBotLanes::declareFields(vr::RecordFields<stBotLanes>& f) {
  f.add<&stBotLanes::changeLane>("changeLane");
  f.add<&stBotLanes::changeLaneRate>("changeLaneRate");
  f.add<&stBotLanes::changeLaneRateRandom>("changeLaneRateRandom");
  f.add<&stBotLanes::changeLaneMaxCount>("changeLaneMaxCount");
}

void clEnemy_A::declare(vr::TypeBuilder<clEnemy_A>& t) {
  t.field<&clEnemy_A::DEBUG_CamFollowBot>("DEBUG_CamFollowBot")
      .field<&clEnemy_A::DEBUG_CamFollowBotId>("DEBUG_CamFollowBotId")
      .field<&clEnemy_A::DEBUG_DrawVectors>("DEBUG_DrawVectors")
      .field<&clEnemy_A::meshActive>("meshActive")
      .field<&clEnemy_A::animator>("animator")
      .field<&clEnemy_A::txtIoPlayerName>("txtIoPlayerName")
      .field<&clEnemy_A::mindMode>("mindMode")
      .field<&clEnemy_A::mindEvalFrequency>("mindEvalFrequency")
      .field<&clEnemy_A::mindScript>("mindScript")
      .field<&clEnemy_A::mindScriptLooping>("mindScriptLooping")
      .field<&clEnemy_A::mindScriptGoalTimeOut>("mindScriptGoalTimeOut")
      .field<&clEnemy_A::botProfile>("botProfile")
      .field<&clEnemy_A::unstagedActivationRange>("unstagedActivationRange")
      .field<&clEnemy_A::unstagedMotionVector>("unstagedMotionVector")
      .field<&clEnemy_A::unstagedLanes>("unstagedLanes");
}

// The body is chosen when the node is created, not in StartEnemy, so a bot reused from the pool
// keeps its look.
void clEnemy_A::onCreate() {
  clThemeManager* themes = clThemeManager::GetInstance();
  vr::SceneNode* holder = meshActive.get();
  // Without a body the bot still races, unseen: say why once rather than leave an empty road.
  const char* missing = !holder ? "no meshActive holder" : !themes ? "no theme manager in the scene" : nullptr;
  const vr::NodeTemplate look = missing ? vr::NodeTemplate() : themes->GetNextAvatar();
  if (!missing && look.empty()) missing = "the theme manager has no bot bodies";
  if (missing) {
    if (!bodyWarningGiven) vr::logLine("ERROR: bot " + node().name() + " has no body: " + missing);
    bodyWarningGiven = true;
    return;
  }
  if (vr::SceneNode* body = vr::instantiate(look, holder)) {
    body->setLocalPosition({0, 0, 0});
    body->setLocalRotation(vr::Quat::identity());
  }
}

void clEnemy_A::onStart() {
  clEnemyBase::onStart();
  // The raycasts below need masks, with one bit per layer; nameToLayer gives a plain layer number,
  // so the two kinds must not be swapped.
  layerMaskGround = vr::Layers::maskOf(clGameDefs::cLAYERMASK_GROUND);
  layerMaskWalls = vr::Layers::maskOf(clGameDefs::cLAYERMASK_WALLS);
  layerWalls = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_WALLS);
  layerEnemy = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_ENEMY);
  layerPlayer = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_PLAYER);
  layerPlayerBullet = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_BULLET);
  layerBridgeTrigger = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_BRIDGE_TRIGGER);
  layerPickup = vr::Layers::nameToLayer(clGameDefs::cLAYERMASK_PICKUP);
  arrivalSlotIndex = -1;
}

void clEnemy_A::Init() {
  clEnemyBase::Init();
  currentState = STATE_SLEEPING;
  isAvailable = false;
  hasAttacked = false;
}

// Lane 0 reaches up to and including trackMiddleX, lane 1 lies beyond it. With the middle at 0, x
// = 0 gives 0 and x = 0.1 gives 1. Without a car the answer is 0.
int32_t clEnemy_A::mLaneOfX(float x) const {
  const clJumper* j = jumper.get();
  return j && x > j->trackMiddleX ? 1 : 0;
}

void clEnemy_A::StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t paramA, int32_t paramB) {
  (void)paramB;
  // Comes first because the maestro and the car are used further down.
  mTakeEngineRefs();
  GUID_generatorBotID += 1;
  botID = GUID_generatorBotID;
  currentState = STATE_BOT_ACTIVE;
  botState = eBotState::INIT;
  botPreviousState = eBotState::INIT;
  stateElapsedTime = 0;
  respawnElapsedTime = 0;
  pKnock = {};
  pDodgeSide = 0;
  arrivalSlotIndex = -1;

  if (DEBUG_CamFollowBot && botID == DEBUG_CamFollowBotId)
    if (clMainCamera* cam = clGameRefs::pMainCamera.script()) cam->FollowBotTransform(&node());

  // Marked as completed with the index at -1, so that the first scripted evaluation steps to goal
  // 0 instead of waiting for a time-out.
  mindMetaGoalActionCompleted = true;
  mindEvalElapsedTime = mindEvalFrequency;
  mindActionScriptIndex = -1;
  mindScriptGoalTimeOutElapsedTime = 0;

  actor_links::registerBot(maestro, this);

  mindEvalFrequency = cMIND_BASE_FREQUENCY + cMIND_FREQUENCY_PER_BOT * float(botID);

  clVideoActor* actor = associatedVideoActor.get();
  // On a stage actor the bot sits exactly on it; placed without one (a piece's own spawn
  // node) it stays where it was placed instead of at its parent's origin, the parking spot.
  if (actor)
    node().setLocalPosition({0, 0, 0});
  else
    node().setPosition(pos);
  if (vr::TextLabel* label = txtIoPlayerName.get()) label->setText("");

  vr::Vec3 exit;
  if (vr::SceneNode* e = actor_links::exitMark(maestro)) exit = e->position();
  targetPos = exit + vr::Vec3(vr::Random::rangeFloat(-10, 10), pos.y, 0);

  // Placed without a stage actor (a track piece's own spawn node, which passes no motion and no
  // range), the bot races by the template's own values instead of parking for good.
  if (!actor) {
    if (dir == vr::Vec3(0, 0, 0)) dir = unstagedMotionVector;
    if (paramA < 0) paramA = static_cast<int32_t>(unstagedActivationRange);
  }
  botProfile.motionVector = dir;
  botProfile.activationRange = float(paramA);
  botProfile.changeLaneCount = 0;
  botProfile.changeLaneElapsedTime = 0;

  // Read only now that the bot has been placed, since both lanes are worked out from where it
  // stands.
  const float x = node().position().x;
  const stBotLanes lanes = mLanes();
  const float rateRandom = actor || lanes.changeLane ? vr::Random::rangeFloat(0, lanes.changeLaneRateRandom) : 0;
  botProfile.changeLaneTargetTime = lanes.changeLaneRate + rateRandom;
  botProfile.currentLane = mLaneOfX(x);
  botProfile.targetLane = 1 - botProfile.currentLane;
}

clEnemy_A::stBotLanes clEnemy_A::mLanes() const {
  const clVideoActor* actor = associatedVideoActor.get();
  if (!actor) return unstagedLanes;
  return {actor->changeLane, actor->changeLaneRate, actor->changeLaneRateRandom, actor->changeLaneMaxCount};
}

// For a staged bot this writes to the actor itself, so the settings stay there after the bot has
// gone back to the pool. The timer starts again, but changeLaneCount is kept: a bot that has made
// 2 changes gets 1 more under a new maximum of 3.
void clEnemy_A::mSetLanes(const stBotLanes& aLanes) {
  if (clVideoActor* actor = associatedVideoActor.get()) {
    actor->changeLane = aLanes.changeLane;
    actor->changeLaneRate = aLanes.changeLaneRate;
    actor->changeLaneRateRandom = aLanes.changeLaneRateRandom;
    actor->changeLaneMaxCount = aLanes.changeLaneMaxCount;
  } else {
    unstagedLanes = aLanes;
  }
  botProfile.changeLaneElapsedTime = 0;
  botProfile.changeLaneTargetTime = aLanes.changeLaneRate + vr::Random::rangeFloat(0, aLanes.changeLaneRateRandom);
  botProfile.currentLane = mLaneOfX(node().position().x);
  botProfile.targetLane = 1 - botProfile.currentLane;
}

// Only x changes. The lane pair is worked out anew, so a bot placed in lane 1 gets lane 0 as its
// target, while the lane timer and count run on.
void clEnemy_A::mPlaceAtX(float aX) {
  // A staged bot sits on its actor: the actor moves, and the bot with it.
  vr::SceneNode* moved = associatedVideoActor ? &associatedVideoActor->node() : &node();
  vr::Vec3 p = moved->position();
  p.x = aX;
  moved->setPosition(p);
  botProfile.currentLane = mLaneOfX(aX);
  botProfile.targetLane = 1 - botProfile.currentLane;
}

void clEnemy_A::KillFX() {
  if (clEnemyFactory* f = enemyFactory.get()) node().setParent(&f->node(), true);
  node().setPosition(defaultFactoryPosition);
  // Back in the pool the bot belongs to no stage actor; a later hand-out sets its own.
  associatedVideoActor = {};
}

float clEnemy_A::NotifyTakeDamage(float damageVal) {
  (void)damageVal;
  return 0;
}

// The push comes last, so it is added to the position the state step has just set.
void clEnemy_A::onUpdate() {
  if (currentState == STATE_DIE) {
    Kill();
    return;
  }
  if (currentState != STATE_BOT_ACTIVE) return;
  ProcessBotMind();
  ProcessBotState();
  mKnockStep();
}

// Each update spends the fraction cKNOCK_EASE of what is left, so the push fades out. The final
// step subtracts pKnock from itself, which gives exactly zero and satisfies the check that ends
// the push.
void clEnemy_A::mKnockStep() {
  if (pKnock == vr::Vec3(0, 0, 0)) return;
  vr::Vec3 step = pKnock * cKNOCK_EASE;
  // The last millimetres go at once: the push ends where it was aimed.
  if (pKnock.length() < 0.02f) step = pKnock;
  node().setPosition(node().position() + step);
  pKnock -= step;
}

// Leaves the animator alone; RequestChangeState is the variant that also sends the idle trigger on
// entering DRIVE.
void clEnemy_A::mPlainTransition(eBotState s) {
  botPreviousState = botState;
  botState = s;
  stateElapsedTime = 0;
}

void clEnemy_A::RequestChangeState(eBotState s) {
  mPlainTransition(s);
  if (s == eBotState::DRIVE) SetAnimatorTrigger(cANIM_PARAM_TRIGGER_CAR_IDLE);
}

// Skips the distance check for a bot already in WAIT_RANGE; in other states the request is
// dropped, not remembered.
void clEnemy_A::RequestImediateRangeActivation() {
  if (botState == eBotState::WAIT_RANGE) RequestChangeState(eBotState::DRIVE);
}

// A second call during RESPAWN is ignored, so it cannot restart the timer and prolong the state.
void clEnemy_A::ReSpawnBot() {
  if (botState == eBotState::RESPAWN) return;
  respawnElapsedTime = 0;
  mPlainTransition(eBotState::RESPAWN);
}

// Sends the bot away from v. Sideways it goes on by the gap it already has: if 3 is at least
// cBUMP_MIN_SIDE, a bot 3 to the right of v aims 3 further right, and a smaller gap is raised to
// cBUMP_MIN_SIDE. The move is only stored in pKnock here; mKnockStep carries it out.
void clEnemy_A::Bump(vr::Vec3 v, bool clearOfCar) {
  // A push still under way counts as done: bumps add up from where the bot is going.
  const vr::Vec3 p = node().position() + pKnock;
  const vr::Vec3 d = p - v;
  float side = d.x;
  if (std::fabs(side) < cBUMP_MIN_SIDE) {
    // Knocked aside, away from the car; a car dead behind knocks it towards the wider side.
    float dir = side > 0 ? 1.f : side < 0 ? -1.f : 0.f;
    if (const clJumper* j = jumper.get(); j && j->trackMaxX > j->trackMinX) {
      if (dir == 0) dir = p.x <= j->trackMiddleX ? 1.f : -1.f;
      const float room = dir > 0 ? j->trackMaxX - p.x : p.x - j->trackMinX;
      // Against an edge it goes the other way round the car instead.
      if (room < cBUMP_MIN_SIDE - std::fabs(side)) dir = -dir;
    } else if (dir == 0) {
      dir = 1.f;
    }
    side = dir * cBUMP_MIN_SIDE;
  }
  // With clearOfCar the bot ends at least cBUMP_CLEAR_Z from v along z. At z 102 with v at 100 it
  // must move at least cBUMP_CLEAR_Z - 2; a longer push stands as it is. A bot level with v is
  // sent forwards.
  float ahead = cBUMP_Z_FACTOR * d.z;
  // It ends clear of the car's length on the side it was hit from.
  if (clearOfCar)
    ahead = d.z >= 0 ? std::max(ahead, v.z + cBUMP_CLEAR_Z - p.z) : std::min(ahead, v.z - cBUMP_CLEAR_Z - p.z);
  // The target may lie past a track edge by half of cBUMP_MIN_SIDE; without valid track limits it
  // is not clamped.
  vr::Vec3 target = p + vr::Vec3(side, 0, ahead);
  if (const clJumper* j = jumper.get(); j && j->trackMaxX > j->trackMinX)
    target.x = std::clamp(target.x, j->trackMinX - cBUMP_MIN_SIDE * 0.5f, j->trackMaxX + cBUMP_MIN_SIDE * 0.5f);
  // Measured from the node's real position, not from p, because this replaces the old push and
  // must include the part of it still to go.
  pKnock = target - node().position();
  pKnock.y = 0;
  SetAnimatorTrigger(cANIM_PARAM_TRIGGER_CAR_BACK_BUMP);
  // mDriveStep compares this count with changeLaneMaxCount, so it decides how many lane changes
  // remain after a bump.
  botProfile.changeLaneCount = cBUMPED_LANE_COUNT;
}

// The ray starts 0.2 above the node and is 0.55 long, so ground is found down to 0.35 below it.
bool clEnemy_A::HasGroundRaycast() const {
  const vr::Vec3 p = node().position();
  return vr::Physics::raycast(p + vr::Vec3(0, 0.2f, 0), -vr::Vec3::up(), 0.55f, layerMaskGround,
                              vr::QueryTriggers::Ignore);
}

bool clEnemy_A::HasPlayerWallsRaycast(vr::Vec3 dir, float dist) const {
  const vr::Vec3 p = node().position();
  return vr::Physics::raycast(p + vr::Vec3(0, 1, 0), dir, dist, layerMaskWalls, vr::QueryTriggers::Include);
}

void clEnemy_A::SetAnimatorTrigger(std::string_view t) { clJumper::mSetBodyTrigger(animator.get(), t); }

// Only SEEK_FINISH_LINE picks a new targetPos, scattered round the next waypoint by up to 10 in x
// and 5 in y; other actions leave the old one in place.
void clEnemy_A::SetupMindAction(eBotMindActions a) {
  mindAction = a;
  if (a != eBotMindActions::SEEK_FINISH_LINE) return;
  vr::Vec3 wp;
  if (vr::SceneNode* n = actor_links::nextWayPoint(maestro, node().position().z + cMIND_WAYPOINT_AHEAD))
    wp = n->position();
  const float r1 = vr::Random::rangeFloat(-10, 10);
  const float r2 = vr::Random::rangeFloat(-5, 5);
  targetPos = wp + vr::Vec3(r1, r2, 0);
}

void clEnemy_A::ProcessBotMind() {
  // Neither timer advances here, so a goal cannot time out while the bot respawns or the game is
  // not live.
  if (botState == eBotState::RESPAWN || !actor_links::gameIsLive()) return;
  const float dt = vr::Time::deltaTime();
  mindScriptGoalTimeOutElapsedTime += dt;
  mindEvalElapsedTime += dt;
  // Despite its name mindEvalFrequency is a period in seconds: a larger value means fewer
  // evaluations.
  if (mindEvalElapsedTime < mindEvalFrequency) return;
  mindEvalElapsedTime = 0;
  switch (mindMode) {
    case eBotMindMode::TERMINATOR:
      SetupMindAction(eBotMindActions::SEEK_FINISH_LINE);
      break;
    case eBotMindMode::SCRIPTED: {
      // An empty goal list has nothing to hold: the mind acts as its terminator.
      if (mindScript.empty()) {
        SetupMindAction(eBotMindActions::SEEK_FINISH_LINE);
        break;
      }
      // A time-out is noticed only at an evaluation. With a limit of 5 and a period of 2 the
      // checks come after about 2, 4 and 6 seconds, so the goal ends at 6.
      if (mindScriptGoalTimeOutElapsedTime > mindScriptGoalTimeOut)
        mindMetaGoalActionCompleted = true;
      else if (!mindMetaGoalActionCompleted)
        break;
      mindActionScriptIndex += 1;
      mindScriptGoalTimeOutElapsedTime = 0;
      // Three goals take indexes 0, 1 and 2. At 3 a looping script returns to 0; otherwise the
      // mode becomes TERMINATOR, whose action is set at the next evaluation, not in this one.
      if (mindActionScriptIndex >= int32_t(mindScript.size())) {
        if (!mindScriptLooping) {
          mindMode = eBotMindMode::TERMINATOR;
          break;
        }
        mindActionScriptIndex = 0;
      }
      mindMetaGoalAction = mindScript[size_t(mindActionScriptIndex)];
      mindMetaGoalActionCompleted = false;
      SetupMindAction(mindMetaGoalAction);
      break;
    }
    case eBotMindMode::RANDOM_ACTIONS:
      SetupMindAction(vr::Random::rangeInt(0, 2) == 0 ? eBotMindActions::SEEK_FINISH_LINE
                                                       : eBotMindActions::SEEK_PLAYER);
      break;
  }
}

// A state entered here is first acted on in the next update, so the bot passes through at most one
// change per call.
void clEnemy_A::ProcessBotState() {
  stateElapsedTime += actor_links::scrollFactor() * cSTATE_STEP;
  switch (botState) {
    case eBotState::INIT:
      if (actor_links::maestroIsIdle(maestro)) mPlainTransition(eBotState::IDLE);
      break;
    case eBotState::IDLE:
      if (actor_links::gameIsLive()) mPlainTransition(eBotState::WAIT_RANGE);
      break;
    case eBotState::WAIT_RANGE:
      // The distance is a straight line, height included, and must be less than the range: a range
      // of 0 never starts the bot. Without a camera it goes on waiting.
      if (clMainCamera* cam = clGameRefs::pMainCamera.script())
        if (vr::Vec3::distance(node().position(), cam->node().position()) < botProfile.activationRange)
          RequestChangeState(eBotState::DRIVE);
      break;
    case eBotState::DRIVE: {
      mDriveStep();
      const vr::SceneNode* finish = actor_links::finishLine(maestro);
      const float past = finish ? node().position().z - finish->position().z - cFINISH_OVERRUN : -1.f;
      // The first bot stops 50 past the line; later ones stop before their look-ahead meets
      // the parked ones and take a spot beside them.
      const int32_t parked = actor_links::botsParked(maestro);
      const float stopAt = parked > 0 ? -(cWALL_LOOK_AHEAD + cPARK_GAP * 0.5f) : 0.f;
      if (finish && past > stopAt) {
        // The number already parked serves as the slot. Slot 0 gives row 0, column 0, the middle
        // of the track; column 1 lies on the lower x side, later columns on the other. Each
        // further row is cPARK_GAP farther along z.
        arrivalSlotIndex = parked;
        const int32_t row = parked / cPARK_PER_ROW, col = parked % cPARK_PER_ROW;
        const float across = col == 0 ? 0.f : col == 1 ? -cPARK_ACROSS : cPARK_ACROSS;
        const clJumper* j = jumper.get();
        const float middle = j ? j->trackMiddleX : 0.f;
        pParkSpot = {middle + across, node().position().y,
                     finish->position().z + cFINISH_OVERRUN + cPARK_GAP * float(row)};
        // A bot already beyond its spot keeps its z, so parking does not pull it backwards.
        pParkSpot.z = std::max(pParkSpot.z, node().position().z);
        pKnock = {};
        mPlainTransition(eBotState::FINISHED_RACE);
      }
      break;
    }
    case eBotState::RESPAWN:
      // Sinks by 0.05 per update until ground is near. The timer ends the state whether or not
      // ground was found, and the bot must then pass the range check again before it drives.
      if (!HasGroundRaycast()) node().translate({0, -0.05f, 0}, true);
      respawnElapsedTime += cSTATE_STEP;
      if (respawnElapsedTime > 1.0f) mPlainTransition(eBotState::IDLE);
      break;
    case eBotState::FINISHED_RACE:
      mParkStep();
      break;
    case eBotState::STOPPED:
    case eBotState::DEAD:
      break;
  }
}

// Closes the fraction cPARK_EASE of the gap per update and rests within 0.01. The spot stays
// fixed, so a parked bot that is bumped is drawn back to it.
void clEnemy_A::mParkStep() {
  if (arrivalSlotIndex < 0) return;
  vr::Vec3 p = node().position();
  const vr::Vec3 to = pParkSpot - p;
  if (to.length() < 0.01f) return;
  node().setPosition(p + to * cPARK_EASE);
}

void clEnemy_A::mDriveStep() {
  vr::Vec3 p = node().position();
  // The bot drives only while its z is greater than the player's; level or overtaken, it neither
  // advances, dodges nor changes lane.
  if (!(p.z > clJumper::staticPlayerPosition.z) || !actor_links::gameIsLive()) return;
  const clJumper* j = jumper.get();
  vr::RaycastHit hit;
  const bool blocked = vr::Physics::raycast(p + vr::Vec3(0, 1, 0), node().forward(), hit, cWALL_LOOK_AHEAD,
                                            layerMaskWalls, vr::QueryTriggers::Include);
  // The volume hit may sit on a child node, so the direct parent is tried too. If neither has an
  // enemy component, the hit counts as a plain wall.
  const vr::SceneNode* in = blocked ? hit.node.get() : nullptr;
  const clEnemyBase* thing = in ? in->getComponent<clEnemyBase>() : nullptr;
  if (in && !thing && in->parent()) thing = in->parent()->getComponent<clEnemyBase>();
  // A pooled obstacle on the road (not a car): the bot steers round it and keeps going; any
  // other wall ahead holds it back.
  const bool byObstacle = thing && thing->factoryType != clEnemyFactory::cENEMY_A;
  if (byObstacle && j) {
    const float ox = in->position().x;
    // The side is chosen once and kept. A bot at x = 2 with the obstacle at 1.5 goes right; if it
    // reaches trackMaxX it turns left, and choosing afresh each update would send it straight
    // back.
    if (pDodgeSide == 0) pDodgeSide = p.x >= ox ? 1.f : -1.f;
    if ((pDodgeSide > 0 && p.x >= j->trackMaxX) || (pDodgeSide < 0 && p.x <= j->trackMinX)) pDodgeSide = -pDodgeSide;
    p.x = std::clamp(p.x + pDodgeSide * cDODGE_STEP, j->trackMinX, j->trackMaxX);
  } else {
    pDodgeSide = 0;
  }
  // A bot held by a wall or another car does not advance, but the lane step below still runs and
  // can take it out from behind.
  if (!blocked || byObstacle) {
    p += botProfile.motionVector * cSTATE_STEP;
    node().setPosition(p);
  }
  const stBotLanes lanes = mLanes();
  // The lane pull stays off during a dodge, as it could work against the sidestep.
  if (!lanes.changeLane || !j || pDodgeSide != 0) return;
  if (botProfile.changeLaneCount < lanes.changeLaneMaxCount) {
    botProfile.changeLaneElapsedTime += cSTATE_STEP;
    if (botProfile.changeLaneElapsedTime > botProfile.changeLaneTargetTime) {
      botProfile.changeLaneElapsedTime = 0;
      // Taken from the real position, since a dodge or a bump may have carried the bot across the
      // middle since the last change.
      botProfile.currentLane = mLaneOfX(p.x);
      botProfile.targetLane = 1 - botProfile.currentLane;
      botProfile.changeLaneCount += 1;
    }
  }
  // The pull towards the target edge runs in each of these steps, also between changes and after
  // the last one allowed. It covers the fraction cLANE_EASE of the remaining gap.
  const float edge = botProfile.targetLane == 0 ? j->trackMinX : j->trackMaxX;
  p.x = p.x + (edge - p.x) * cLANE_EASE;
  node().setPosition(p);
}

// Only a check of the scene: a node tagged as a meta command without its script is logged, and the
// bot itself is not affected.
void clEnemy_A::onTriggerEnter(const vr::Contact& c) {
  vr::SceneNode* other = c.other.get();
  if (other && other->compareTag(clGameDefs::cTAG_GAME_META_COMMAND) && !other->getComponent<clGameMetaCommand>())
    vr::logLine("ERROR: Game meta command has no script");
}
