#pragma once
// The race camera on the start scene's node "MainCamera". During a race it is a puppet of the
// video stage: it copies the pose of the filming camera that the stage computes from its
// keyframes, so the 3D cars sit on the filmed road. Around that it adds a shake on crashes and
// the fade of a focus-blur effect. A follow mode (behind the car or a chosen bot) and a fly-by
// (a timed move between two nodes, ending in another state and an optional message) complete it.
//
// It steps in onLateUpdate, after every other per-frame step, so it sees the poses that the
// cars and the stage set in that frame. It lives across races; each new race engine resets it.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"
#include "core/flow_links.h"

namespace vr {
class Camera;
class FocusBlur;
template <class T>
class TypeBuilder;
}  // namespace vr

class clMainCamera : public vr::Behaviour, public clRaceCameraLink {
  VR_TYPE(clMainCamera, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clMainCamera>& t);

  static constexpr int32_t cCAM_MODE_FOLLOW_PLAYER = 0;
  static constexpr int32_t cCAM_MODE_END_GAME = 1;
  static inline const vr::Vec3 cDEFAULT_POS{0, 1.242398f, 0};
  // Per-frame step of the focus fade.
  static constexpr float cFOCUS_STEP = 0.04f;

  enum class eState : int32_t { IDLE = 0, FLY_BY = 1, FOLLOW_PLAYER = 2, PUPPET = 3 };

  struct stViewSize {
    float pWidth = 0, pHeight = 0;
    // pHeight = 2 x size, pWidth = 2 x size x aspect.
    void mSetCurrent(float aOrthographicSize, float aAspectRatio) {
      pHeight = 2.f * aOrthographicSize;
      pWidth = 2.f * aOrthographicSize * aAspectRatio;
    }
  };
  struct stAperture {
    float pFront = 0, pBack = 0;  // reserved
  };

  // ---- fields, in declaration order ----
  vr::NodeRef pTransform;            // the camera's own node, taken at creation
  vr::Ref<vr::Camera> pCamera;       // its camera component, taken at creation
  float deathElapsedTime = 0;        // reserved
  stViewSize pViewSize;
  stAperture pAperture;
  float pAR = 0;                     // reserved
  bool DEBUG_DONT_FOLLOW = false;    // the camera does nothing at all
  bool DEBUG_NEXT_CAM_MODE = false;  // request to cycle the follow mode (debug console)
  int32_t DEBUG_CURRENT_CAM_MODE = 0;
  float playerWonOffsetY = 0;
  eState currentState = eState::IDLE;
  vr::NodeRef flyByStartPivot, flyByEndPivot;
  float flyByTravelTime = 0;         // stored; the move always takes about 1 s
  float flyByInterpolationValue = 0;
  float flyByStartDelay = 0, flyByEndDelay = 0;
  eState flyByDestinationState = eState::IDLE;
  int32_t flyBySubState = 0;         // 0 start wait, 1 move, 2 end wait, 3 done
  vr::Vec3 flyByViewOffset;
  vr::Vec3 flyByRotation;            // Euler degrees
  std::string flyByNotificationMessage;
  bool isShaking = false;
  float shakeElapsedTime = 0;
  float shakeForce = 0.1f;
  vr::NodeRef botTransform;          // follow target instead of the car when set
  bool isStatic = false;
  float staticElapsedTime = 0;
  float focusEyesTarget = 0, focusSizeTarget = 0;
  bool processFocus = false;
  float focusLerpVal = 0;
  vr::Ref<vr::FocusBlur> focus;      // the focus-blur effect (scene)
  vr::Vec3 puppetPosition;           // written by the video stage each frame
  vr::Quat puppetRotation;
  float puppetFarPlaneClip = 0;
  float playerOffsetY = 1, playerOffsetZ = 2, playerOffsetX = 2;
  bool fixedY = false;               // (scene)
  bool fixedLook = false;            // reserved (scene)
  bool lerpToEndGame = false;
  float endGameXLerp = 0.5f, endGameXLerpDir = 0.25f, endGameZTarget = 20;

  // ---- operations ----
  // Default pose, puppet state, focus off; before each new race engine.
  void ResetForNewRound() override;
  // Posts "NTF_SPRING_IN_SUB_MAIN", puppet state; the car calls it when it takes its place.
  void SkipInitialFlyBy();
  // A fly-by from the race director's exit mark to its start mark, then follow mode.
  void StartInitialFlyBy();
  void RequestFlyBy(float travelTime, vr::SceneNode* startPos, vr::SceneNode* endPos, float startDelay,
                    float endDelay, eState destinationState, vr::Vec3 viewOffset, vr::Vec3 viewRot,
                    const std::string& theNotificationMessage);
  void Shake(float shakeForce_, float shakeTime_);
  // Freezes the follow mode for `theTime` seconds.
  void StayStatic(float theTime);
  void EnableFxFocus() {}
  // Fades the focus effect out over 25 frames.
  void DisableFxFocus();
  void SetCameraMode(int32_t camMode);
  void LerpCameraToEndGame() { lerpToEndGame = true; }
  void FollowBotTransform(vr::SceneNode* t) { botTransform = t; }
  void ClearBotTransform() { botTransform = {}; }
  void LerpToNewCameraPlayerOffset(int32_t offsetIndex) { (void)offsetIndex; }
  void mReset() {}

  // One step of everything after the race's frame (onLateUpdate calls it).
  void mLateStep();

 protected:
  // Takes its node and camera, registers as clGameRefs::pMainCamera, state IDLE.
  void onCreate() override;
  void onLateUpdate() override;

 private:
  void stepFocus();
  void stepPuppet();
  void stepFollow();
  void stepFlyBy();
  void stepShake();
};

namespace vr {
template <>
struct EnumNames<clMainCamera::eState> {
  static constexpr std::pair<const char*, int> names[] = {
      {"IDLE", 0}, {"FLY_BY", 1}, {"FOLLOW_PLAYER", 2}, {"PUPPET", 3}};
};
}  // namespace vr
