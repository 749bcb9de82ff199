#pragma once
// The racing bot (actor type cENEMY_A). Placed by the race director on a stage actor, it
// sleeps until the race camera comes within its activation range, then drives along its
// motion vector while it is ahead of the player's car, weaving between the road edges when
// its stage actor asks for lane changes, and stops for good 50 units past the finish line.
// A small mind picks a goal every half second or so; the drive does not consult it. Steps
// itself every frame (the pool's Process does nothing for it).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/contact.h"
#include "race/actors/enemy_base.h"

namespace vr {
class Animator;
class TextLabel;
}  // namespace vr

class clEnemy_A : public clEnemyBase {
  VR_TYPE(clEnemy_A, clEnemyBase)

 public:
  // Pool states (currentState).
  static constexpr int32_t STATE_SLEEPING = 1;
  static constexpr int32_t STATE_BOT_ACTIVE = 2;
  static constexpr int32_t STATE_DIE = 332;
  static constexpr int32_t STATE_DEAD = 100;

  static constexpr const char* cANIM_PARAM_TRIGGER_CAR_IDLE = "paramTriggerCarIdle";
  static constexpr const char* cANIM_PARAM_TRIGGER_CAR_CRASH = "paramTriggerCarCrash";
  static constexpr const char* cANIM_PARAM_TRIGGER_CAR_FINISH_LINE = "paramTriggerFinishLine";
  static constexpr const char* cANIM_PARAM_TRIGGER_CAR_BACK_BUMP = "paramBackBump";

  static constexpr float cSTATE_STEP = 0.016f;           // fixed per-frame step of the drive and timers
  static constexpr float cFINISH_OVERRUN = 50;           // drives this far past the finish line
  static constexpr float cPARK_GAP = 7;                  // and as much more per bot parked there already
  static constexpr float cWALL_LOOK_AHEAD = 5;           // wall ray length
  static constexpr float cLANE_EASE = 0.05f;             // share of the lane gap closed per frame
  static constexpr float cBUMP_Z_FACTOR = 3;             // a bump pushes 3 x the z gap
  static constexpr float cBUMP_MIN_SIDE = 1.3f;          // and at least this far aside
  static constexpr float cBUMP_CLEAR_Z = 4.4f;           // ending clear of the car's length
  static constexpr float cKNOCK_EASE = 0.35f;            // share of a bump's push done per frame
  static constexpr float cDODGE_STEP = 0.09f;            // sideways per frame round an obstacle
  static constexpr float cPARK_ACROSS = 2.0f;            // parked bots stand this far apart across
  static constexpr int32_t cPARK_PER_ROW = 3;            // side by side over the lanes
  static constexpr float cPARK_EASE = 0.08f;             // share of the way to its spot per frame
  static constexpr int32_t cBUMPED_LANE_COUNT = 9999;    // no more lane choices after a bump
  static constexpr float cMIND_BASE_FREQUENCY = 0.5f;    // bot n thinks every 0.5 + 0.1 n s
  static constexpr float cMIND_FREQUENCY_PER_BOT = 0.1f;
  static constexpr float cMIND_WAYPOINT_AHEAD = 50;

  enum class eBotState : int32_t {
    IDLE = 0,
    INIT = 1,
    WAIT_RANGE = 2,
    DRIVE = 3,
    STOPPED = 4,
    RESPAWN = 20,
    FINISHED_RACE = 55,
    DEAD = 333,
  };
  enum class eBotMindMode : int32_t { RANDOM_ACTIONS = 0, SCRIPTED = 3, TERMINATOR = 4 };
  enum class eBotMindActions : int32_t { SEEK_FINISH_LINE = 0, SEEK_PLAYER = 1 };

  // Lane behaviour: a bot on a stage actor follows the actor's, one placed without an actor its own.
  struct stBotLanes {
    bool changeLane = false;
    float changeLaneRate = 0;
    float changeLaneRateRandom = 0;
    int32_t changeLaneMaxCount = 0;
    static void declareFields(vr::RecordFields<stBotLanes>& f);
  };

  struct stBotProfile {
    float activationRange = 0;       // camera distance at which the bot starts driving
    vr::Vec3 motionVector;           // displacement per second, stepped by a fixed 0.016
    float changeLaneElapsedTime = 0;
    float changeLaneTargetTime = 0;  // seconds between lane choices
    int32_t currentLane = 0;         // 0 left half, 1 right half
    int32_t targetLane = 0;          // 0 left edge, 1 right edge
    int32_t changeLaneCount = 0;     // lane choices made
    static void declareFields(vr::RecordFields<stBotProfile>& f);
  };

  bool DEBUG_CamFollowBot = false;     // (scene) the bot DEBUG_CamFollowBotId is followed by the camera
  int32_t DEBUG_CamFollowBotId = 0;    // (scene)
  bool DEBUG_DrawVectors = false;      // (scene) no effect
  bool hasAttacked = false;
  vr::NodeRef meshActive;              // (scene) holder of the bot's look
  vr::Ref<vr::Animator> animator;      // (scene)
  float respawnElapsedTime = 0;
  int32_t botID = 0;                   // per race, from 0
  int32_t ioPlayerID = 0;              // given by the race director, from 1
  vr::Ref<vr::TextLabel> txtIoPlayerName;  // (scene) emptied at each start
  eBotState botState = eBotState::IDLE;
  eBotState botPreviousState = eBotState::IDLE;
  float stateElapsedTime = 0;
  vr::Vec3 targetPos;                  // goal point recorded by the mind
  eBotMindMode mindMode = eBotMindMode::RANDOM_ACTIONS;  // (scene)
  eBotMindActions mindAction = eBotMindActions::SEEK_FINISH_LINE;
  float mindEvalFrequency = 1.0f;
  std::vector<eBotMindActions> mindScript;  // (scene)
  bool mindScriptLooping = false;           // (scene)
  float mindScriptGoalTimeOut = 15;
  float mindEvalElapsedTime = 0;
  int32_t mindActionScriptIndex = -1;
  float mindScriptGoalTimeOutElapsedTime = 0;
  float mindMetaRopeRideTime = 0;      // no effect
  eBotMindActions mindMetaGoalAction = eBotMindActions::SEEK_FINISH_LINE;
  bool mindMetaGoalActionCompleted = true;
  stBotProfile botProfile;
  int32_t arrivalSlotIndex = -1;
  // (scene) range and motion of a bot placed without a stage actor; by default it never wakes.
  float unstagedActivationRange = -1;
  vr::Vec3 unstagedMotionVector;
  stBotLanes unstagedLanes;            // (scene) lanes of a bot placed without a stage actor
  uint32_t layerMaskGround = 0;
  uint32_t layerMaskWalls = 0;
  int32_t layerWalls = -1;
  int32_t layerEnemy = -1;
  int32_t layerPlayer = -1;
  int32_t layerPlayerBullet = -1;
  int32_t layerBridgeTrigger = -1;
  int32_t layerPickup = -1;
  static inline int32_t GUID_generatorBotID = -1;  // last botID handed out
  static inline bool bodyWarningGiven = false;     // a bot without a body has been logged
  vr::NodeRef lastCheckPoint;          // no effect
  bool nameIsShowing = false;          // no effect
  static constexpr float cDefaultColliderHeight = 2.5f;
  static constexpr vr::Vec3 cDefaultColliderCenter{0, 1.26f, 0};
  static constexpr float cDefaultColliderRadius = 0.31f;

  static void declare(vr::TypeBuilder<clEnemy_A>& t);

  // Bot numbers restart at 0; the race engine calls it when it starts.
  static void StaticInit() { GUID_generatorBotID = -1; }

  // ---- actor overrides ----
  void Init() override;
  // The spawn: pos gives only its y (a bot without a stage actor stays at pos), dir is the
  // motion vector, paramA the activation range; paramB is ignored.
  void StartEnemy(vr::Vec3 pos, vr::Vec3 dir, int32_t paramA, int32_t paramB) override;
  // Back under the pool's node at world position defaultFactoryPosition.
  void KillFX() override;
  void PauseAnimations() override {}
  void UnPauseAnimations() override {}
  void GoUnder() override {}
  void NotifyPlayerContact() override { isDoneWithPlayer = true; }
  float NotifyTakeDamage(float damageVal) override;
  float GetMaxHP() override { return 1; }
  float GetCurrentHP() override { return 1; }
  float GetDamagePower() override { return currentState == STATE_BOT_ACTIVE ? GetMaxHP() : 0; }

  // ---- bot operations ----
  // Pushed away from v (the player's car) by (d.x, 0, 3 d.z) with d = position - v, at least
  // cBUMP_MIN_SIDE aside (within the road's edges) and far enough along z to end clear of the
  // car; the push is spread over the next frames (a knock, not a jump). Fires the back-bump
  // trigger; no more lane choices. `clearOfCar` false: v is not the car (a shot's knock), so
  // the bot is not sent a car's length along the road.
  void Bump(vr::Vec3 v, bool clearOfCar = true);
  // The lane settings the drive follows.
  stBotLanes mLanes() const;
  // New lane settings (on the stage actor when there is one); draws a new lane interval and
  // heads for the far edge. Before the race, by the race director's challenge.
  void mSetLanes(const stBotLanes& aLanes);
  // Puts the bot (with its stage actor) across the road at world x; before the race.
  void mPlaceAtX(float aX);
  // What is left of the last bump's push (world units); zero once the bot has been knocked clear.
  vr::Vec3 mKnockLeft() const { return pKnock; }
  // In WAIT_RANGE: drive at once; any other state: nothing.
  void RequestImediateRangeActivation();
  // The transition with its trigger (entering DRIVE fires the idle trigger).
  void RequestChangeState(eBotState s);
  // Enters RESPAWN unless already there.
  void ReSpawnBot();
  // Ground within 0.55 below (y + 0.2), triggers ignored.
  bool HasGroundRaycast() const;
  // A "PlayerWalls" volume (triggers included) within dist along dir from (x, y + 1, z).
  bool HasPlayerWallsRaycast(vr::Vec3 dir, float dist) const;
  // Resets the four car triggers, sets t, root motion off, animator node back to rest.
  void SetAnimatorTrigger(std::string_view t);
  void SetupMindAction(eBotMindActions a);
  void ProcessBotMind();
  void ProcessBotState();
  void ProcessNameDisplay() {}
  void ClearPreviousState() {}

 protected:
  // Clones the next bot look from the theme manager under meshActive.
  void onCreate() override;
  // Base start step, layer masks and indices, arrivalSlotIndex = -1.
  void onStart() override;
  // Killed in STATE_DIE; mind and states in STATE_BOT_ACTIVE.
  void onUpdate() override;
  void onTriggerEnter(const vr::Contact& c) override;

 private:
  void mPlainTransition(eBotState s);
  // One frame of a bump's push.
  void mKnockStep();
  // A finished bot takes its parking spot past the line, side by side with the others.
  void mParkStep();
  void mDriveStep();
  // Lane 0 or 1 from the bot's x against the car's middle line.
  int32_t mLaneOfX(float x) const;

  vr::Vec3 pKnock;          // the bump's push still to do
  vr::Vec3 pParkSpot;       // where a finished bot parks
  float pDodgeSide = 0;     // -1 / +1 while steering round an obstacle ahead
};

namespace vr {
template <>
struct EnumNames<clEnemy_A::eBotState> {
  static constexpr std::pair<const char*, int> names[] = {
      {"IDLE", 0},    {"INIT", 1},     {"WAIT_RANGE", 2},     {"DRIVE", 3},
      {"STOPPED", 4}, {"RESPAWN", 20}, {"FINISHED_RACE", 55}, {"DEAD", 333}};
};
template <>
struct EnumNames<clEnemy_A::eBotMindMode> {
  static constexpr std::pair<const char*, int> names[] = {
      {"RANDOM_ACTIONS", 0}, {"SCRIPTED", 3}, {"TERMINATOR", 4}};
};
template <>
struct EnumNames<clEnemy_A::eBotMindActions> {
  static constexpr std::pair<const char*, int> names[] = {{"SEEK_FINISH_LINE", 0}, {"SEEK_PLAYER", 1}};
};
}  // namespace vr
