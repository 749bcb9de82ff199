#pragma once
// The player's car. It does not drive forward by itself: it rides on the video stage's cursor
// (adopted when the race goes live) at the place the drive was filmed, and its speed is the
// stage's playback rate. Holding the
// screen eases the rate up to maxSpeed, lifting eases it down to minSpeed; horizontal drag moves
// the car between the stage's two edge markers. Hazard contacts crash it for 0.8 s; the end of
// the video leads through a short finish-line phase to a win (no bot ahead) or a loss.
//
// The race engine calls Init once when the race is built, Process every frame (also after the
// race ended) and Finish when the race objects are torn down.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class RigidBody;
class Volume;
class Animator;
template <class T>
class TypeBuilder;
}  // namespace vr

class clEnemyDispenser;
class clEnemyFactory;
class clMaestro;
class clVideoStage;

class clJumper : public vr::Behaviour {
  VR_TYPE(clJumper, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clJumper>& t);

  // ---- constants ----
  static constexpr const char* cPREFAB_PLAYERS_PATH = "Game/Players/";
  static inline const vr::Vec3 cDEFAULT_POS{0, 0, 0};
  static constexpr int32_t cCRASH_COUNT_TO_ACTIVATE_LEADING_BOT = 3;
  static constexpr const char* cANIM_PARAM_TRIGGER_CAR_IDLE = "paramTriggerCarIdle";
  static constexpr const char* cANIM_PARAM_TRIGGER_CAR_CRASH = "paramTriggerCarCrash";
  static constexpr const char* cANIM_PARAM_TRIGGER_CAR_FINISH_LINE = "paramTriggerFinishLine";
  static constexpr const char* cANIM_PARAM_TRIGGER_CAR_BACK_BUMP = "paramBackBump";
  // Fixed per-frame step of the respawn, loss and win timers.
  static constexpr float cFIXED_STEP = 0.016f;
  // Seconds after a crash ends during which touching the same bot again is no new crash.
  static constexpr float cSAME_BOT_GRACE = 1.0f;
  static constexpr const char* cPARTICLE_CRASH_SPARKS = "CrashSparks";
  static constexpr const char* cPARTICLE_CRASH_FLASH = "CrashFlash";

  enum class ePlayerState : int32_t {
    INIT = 0,
    WAIT_FOR_GAME_IS_LIVE = 1,
    IDLE = 2,
    RUN = 3,
    CRASH = 4,
    RESPAWN = 20,
    FINISH_LINE = 25,
    LOSE = 40,
    WIN = 50,
    DEAD = 333,
  };

  // ---- fields, in declaration order ----
  ePlayerState currentState = ePlayerState::INIT;
  ePlayerState previousState = ePlayerState::INIT;
  float stateElapsedTime = 0;   // zeroed on every transition
  bool willDie = false;         // the race is decided (won or lost)
  bool isInvincible = false;    // tutorial mode: explode contacts are ignored
  bool finishedLevel = false;   // set on a win
  bool debugDumpCollisions = false;
  vr::Ref<clEnemyDispenser> enemyDispenser;  // taken from the race engine at Init
  vr::Ref<clEnemyFactory> enemyFactory;      // taken from the race engine at Init
  vr::Ref<clMaestro> maestro;                // taken from the race engine at Init
  vr::NodeRef theMesh;     // the car body (scene)
  vr::NodeRef avatarRoot;  // root of the visual; its local scale comes from the start marker (scene)
  vr::Ref<vr::RigidBody> rb;           // the node's rigid body, looked up at creation
  vr::Ref<vr::Volume> theCollider;     // the contact volume (scene)
  float speed = 0;         // the stage's playback rate; at rest until the race runs
  float minSpeed = 0.7f;   // replaced by the stage's playerMinSpeed at the start of the race
  float maxSpeed = 1.0f;   // replaced by the stage's playerMaxSpeed
  float trackMinX = 0, trackMaxX = 0, trackMiddleX = 0;  // world x of the road edges, midpoint
  vr::Ref<vr::Animator> animator;  // (scene)
  int32_t collectedGold = 0;
  float respawnElapsedTime = 0;
  bool perfectRun = true;          // no hazard contact nor respawn yet
  int32_t racePosition = 0;        // bots ahead of the car
  float crashElapsedTime = 0;
  int32_t crashCount = 0;
  float finishLineElapsedTime = 0;
  vr::NodeRef brakeLights;         // shown while not accelerating (scene)
  std::vector<vr::NodeRef> wheels; // spun by RotateWheels (scene)
  int32_t currentPlayerShopIndex = 0;
  uint32_t layerMaskGround = 0, layerMaskBridgeTrigger = 0;
  int32_t layerWalls = -1, layerEnemy = -1, layerPlayerBullet = -1, layerBridgeTrigger = -1, layerPickup = -1;
  float winElapsedTime = 0, lostElapsedTime = 0;
  vr::NodeRef lastCheckPoint;         // respawn point behind the car when the race went live
  vr::Ref<clVideoStage> videoStage;   // taken from the race director at the start of the race
  float wheelsRotaTionAcc = 0;        // degrees, 0 to 360
  static inline vr::Vec3 staticPlayerPosition;  // the car's world position, every frame
  static inline int32_t lastAvatarIndex = 1;
  vr::Vec2 touchDownPos;   // input position of the previous frame (virtual-screen units)
  vr::Vec2 touchDelta;     // movement since the previous frame
  float touchPreviousFramePosY = 0;
  bool hadInputLastFrame = false, hasInput = false;
  vr::Vec2 keyFingerPos;       // the keys' and pads' finger (virtual-screen units)
  bool keyFingerDown = false;
  bool tapDetected = false, swipeUpDetected = false;
  bool swipeUpLiftFlag = false;  // reserved
  float tapElapsedTime = 0;
  bool inputReleasedThisFrame = false, inputAquiredThisFrame = false;
  static constexpr float cDefaultColliderHeight = 2.5f;
  static inline const vr::Vec3 cDefaultColliderCenter{0, 1.26f, 0};
  static constexpr float cDefaultColliderRadius = 0.31f;

  // ---- called by the race engine ----
  // Takes the collaborators from the race engine, resets the input tracker, state INIT.
  void Init();
  // One frame of the state machine, then publishes the node's world position.
  void Process();
  // Stops observing the pause messages.
  void Finish();
  // Puts on the body of the selected shop car (the profile's pick when it owns it, else car 0)
  // in place of the template's, and takes its brake lights and wheels. False, keeping the
  // template's body, without a profile, a catalogue or a body that loads. Called by Init.
  bool mApplyShopLook();

  // ---- called by other parts ----
  void CollectGold(int32_t amount) { collectedGold += amount; }
  // A deadly contact: the race is lost at once, unless invincible or already decided.
  void NotifyEnemyOfContact_Explode();
  // Enters RESPAWN; ignored while respawning and once the race is decided.
  void ReSpawnPlayer(bool cameraStayStatic);
  // The single transition routine with its entry actions.
  void RequestChangeState(ePlayerState s);
  // Ground within 0.55 below a point 0.2 above the car (layer "Ground", triggers ignored).
  bool HasGroundRaycast() const;
  // Nothing presses the screen (desktop: "Fire1" is not held; elsewhere: no touch).
  static bool VerifyNoInput();
  // Resets the four triggers, sets `t`, root motion off, animator node back to rest.
  void SetAnimatorTrigger(std::string_view t);
  // Clears the four car-body triggers, raises `aTrigger` and puts the body back at its rest
  // pose; shared by the player's car and the bots, whose bodies use the same animations.
  static void mSetBodyTrigger(vr::Animator* aAnimator, std::string_view aTrigger);
  // Spins every wheel node about the world x axis, 720 degrees per second.
  void RotateWheels();
  // The win: banks the gold, reports it, enters WIN. Does nothing once the race is decided.
  void ActivateWinCondition();
  // The loss: banks the gold, reports it, enters LOSE (the caller guards).
  void TerminateThePlayerAndGameOver();
  // Clears the input tracker.
  void InitSideMoveInput();
  // Updates the input tracker for this frame; call once per frame.
  void HandleSideMoveInput(float swipeDeltaThresholdY);

  // Particle firing ("Particles/PAR_" + name; a missing template does nothing).
  void mFireParticle(std::string_view aParticle, vr::Vec3 aPosition, bool aLocal, bool doParent,
                     vr::SceneNode* parentTransf);
  void mFireParticle(std::string_view aParticle, vr::Vec3 aPosition, vr::Rgba32 theColor);
  void mFireFeverParticle(std::string_view aParticle);

  // The car has no health.
  bool TakeDamage(float damageVal) { (void)damageVal; return false; }
  void RestoreHealth() {}
  void UpdateMaxHealthToIdleManager() {}
  void ClearPreviousState() {}
  void NTF_GLB_PAUSE_ANIMATIONS() {}
  void NTF_GLB_UNPAUSE_ANIMATIONS() {}

 protected:
  // Builds the layer masks and indices, looks up the rigid body.
  void onCreate() override;
  // Places the node at cDEFAULT_POS, publishes it, observes the pause messages.
  void onStart() override;
  void onTriggerEnter(const vr::Contact& contact) override;
  void onCollisionEnter(const vr::Contact& contact) override;

 private:
  // Enters a state without entry actions.
  void enterDirect(ePlayerState s);
  void stepInit();
  void stepWaitForGameIsLive();
  void stepRun();
  void stepCrash();
  void stepRespawn();
  void stepFinishLine();
  // Moves the car under the stage's cursor, keeping its world pose.
  void rideOnCursor();
  // While riding: the car's z is the cursor's target plus the offset it started with. The
  // cursor eases towards that target (the filmed place) and trails it by about nine frames of
  // travel, while the camera takes the filmed pose exactly.
  void keepFilmedPlace();
  float cursorTargetZ() const;
  void setPlaybackSpeed(float s);
  void setColliderEnabled(bool on);
  void bankGold();
  // Shows a particle effect (pooled or cloned); nullptr when it is missing or the name is empty.
  vr::SceneNode* cloneParticle(std::string_view aParticle, vr::SceneNode* parent, vr::Vec3 worldPos);

  // Sparks and a flash where the car met what it hit.
  void mCrashEffects(vr::Vec3 aOther);

  // The bot of the last crash, and how long after that crash a touch of it only brushes it
  // aside: a car held against a bot's tail crashes once, not again and again.
  vr::NodeRef crashedInto_;
  float crashGraceLeft_ = 0;
  bool ridingCursor_ = false;
  float rideOffsetZ_ = 0;  // car z minus the cursor's target z when the riding began
};

namespace vr {
template <>
struct EnumNames<clJumper::ePlayerState> {
  static constexpr std::pair<const char*, int> names[] = {
      {"INIT", 0}, {"WAIT_FOR_GAME_IS_LIVE", 1}, {"IDLE", 2}, {"RUN", 3}, {"CRASH", 4},
      {"RESPAWN", 20}, {"FINISH_LINE", 25}, {"LOSE", 40}, {"WIN", 50}, {"DEAD", 333}};
};
}  // namespace vr
