#pragma once
// The race engine: the race's per-frame driver, on the root of the node cloned from
// "Game/Engine". It initialises the actor pool, the car, the race director and the dispenser
// in its first frame, steps them every frame in a fixed order (also behind the main menu),
// ends the race when the director reports its game-over state (books the level on a win and
// tells the game manager), and owns the race's time scale and pause state.
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "core/flow_links.h"

namespace vr {
template <class T>
class TypeBuilder;
class TextLabel;
}  // namespace vr

class clEnemyFactory;
class clJumper;
class clMaestro;
class clEnemyDispenser;
class clInterface;
class clRoadManager;
class clMenuTouchComponent;
class clMenuGauge;

class clEngine : public vr::Behaviour, public clEngineLink {
  VR_TYPE(clEngine, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clEngine>& t);

  // ---- states and constants ----
  static constexpr int32_t STATE_DEAD = -1;
  static constexpr int32_t STATE_INIT = 0;
  static constexpr int32_t STATE_START_GAME = 1;
  static constexpr int32_t STATE_IDLE = 2;
  static constexpr int32_t STATE_MANAGE = 3;
  static constexpr int32_t STATE_WAIT_TRY_NEW_BALL_KEEP_RESULT = 4;

  static constexpr int32_t MANAGE_ACTION_NONE = -1;
  static constexpr int32_t MANAGE_ACTION_MENU = 0;
  static constexpr int32_t MANAGE_ACTION_EVENT = 1;

  static constexpr int32_t REVIVE_STATE_INACTIVE = -1;
  static constexpr int32_t REVIVE_STATE_WAIT_ENTER = 0;
  static constexpr int32_t REVIVE_STATE_WAIT_INPUT = 1;
  static constexpr int32_t REVIVE_STATE_WAIT_VIDEO_OUTCOME = 2;
  static constexpr int32_t REVIVE_STATE_FINAL_WAIT = 3;
  static constexpr int32_t REVIVE_RESULT_SUCESS = 0;
  static constexpr int32_t REVIVE_RESULT_FAIL = 1;

  static constexpr float DEFAULT_SCROLL_FACTOR = 1.0f;
  static constexpr float cSTART_GAME_WAIT = 0.25f;      // least time in STATE_START_GAME
  static constexpr float cSLOW_MOTION_FLOOR = 0.05f;
  static constexpr float cSLOW_MOTION_DOWN_RATE = 3.0f;  // time scale lost per second
  static constexpr float cSLOW_MOTION_UP_RATE = 1.0f;    // regained per second
  static constexpr float cTURBO_SCROLL_FACTOR = 2.5f;
  static constexpr int32_t cMENU_PAUSE = 4;
  static constexpr int32_t cMAESTRO_IDLE = 0;
  static constexpr int32_t cMAESTRO_GAME_OVER = 333;

  // ---- fields ----
  bool pEnabled = false;
  vr::Ref<clEnemyFactory> enemyFactory;      // (scene)
  vr::Ref<clJumper> jumper;                  // (scene)
  vr::Ref<clMaestro> maestro;                // (scene)
  vr::Ref<clEnemyDispenser> enemyDispenser;  // (scene)
  vr::Ref<clInterface> theInterface;         // (scene)
  vr::Ref<clRoadManager> roadManager;        // (scene) else the road manager's instance
  int32_t currentState = STATE_INIT;
  float elapsedTime = 0;
  float scrollFactorBackup = DEFAULT_SCROLL_FACTOR;
  int32_t slowMotionState = -1;
  float slowMotionElapsedTime = 0;
  bool allowScrollFactorManipulator = false;  // (scene)
  float scrollFactorManipulator = 1.0f;       // (scene)
  bool requestStateManageFlag = false;
  int32_t lauchManageStateAction = MANAGE_ACTION_NONE;
  vr::NodeRef tutorialPivot;                  // (scene)
  vr::Ref<vr::TextLabel> tutorialText;        // (scene)
  int32_t reviveProcessState = REVIVE_STATE_INACTIVE;
  float reviveElapsedTime = 0;
  int32_t reviveResult = REVIVE_RESULT_FAIL;
  float reviveTimeOut = 5.0f;                 // (scene)
  vr::NodeRef revivePivot;                    // (scene)
  vr::Ref<vr::TextLabel> txtBtnGameOver;      // (scene)
  vr::Ref<vr::TextLabel> txtBtnKeepGoing;     // (scene)
  vr::NodeRef fuseKeepGoing;                  // (scene)
  vr::Ref<clMenuTouchComponent> tcBtnGameOver;   // (scene)
  vr::Ref<clMenuTouchComponent> tcBtnKeepGoing;  // (scene)
  vr::Ref<clMenuGauge> reviveGauge;           // (scene)
  bool dumData = false;                       // (scene) trace lines in the log

  // ---- class-wide ----
  static inline float scrollFactor = DEFAULT_SCROLL_FACTOR;
  static inline bool gameIsLive = false;
  static inline bool tutorialModeActive = false;
  static inline int32_t tutorialLevel = 0;
  static inline bool tryNewBallModeActive = false;
  static inline int32_t tryNewBallModeProductID = -1;

  // The race engine of the running race scene (clGameRefs::pEngine), or null.
  static clEngine* instance();
  // Back to the process defaults (tests).
  static void mResetStatics();

  // ---- clEngineLink ----
  void mEnabled(bool aEnabled) override { pEnabled = aEnabled; }
  // Makes the race live: interface in, the director's EventGameBegin, the road scrolls.
  void mGameBegin() override;
  bool mTutorialModeActive() const override { return tutorialModeActive; }
  void mCompleteHolder(clGenericHolder<clEngine>& aHolder) override;

  // ---- called by the race director ----
  // The race is decided: the road stops.
  void mGameEnd();

  // ---- time scale ----
  void DoSlowMotion();
  void DoEndSlowMotion();
  void DoTurbo();
  void EndTurbo();

  // ---- pause ----
  // Accepted only in STATE_IDLE; entered in the next idle frame that does not end the race.
  // A pause for the menu also stands the race still (time scale and scrollFactor 0) and pauses
  // the music and effects; leaving it restores them.
  void RequestManageState(int32_t requestedAction);
  void ReturnFromManageState();
  // The player asks for the pause page (pause button, Escape, a pad's Start, the window losing
  // its focus): a menu pause, while the race is live and running; ignored otherwise.
  void mRequestPause();
  void ClearTutorial();

 protected:
  // The resets of the engine's start (flags, tutorial level, actor class-wide values,
  // observers, revive panel).
  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  void mStepInit();
  void mStepIdle();
  void mEnterManageState();
  void mSlowMotionStep();
  void mFinishObjects();
  void mReportGameOver();
  clRoadManager* mRoad() const;
  // Stands the race still for the pause page, or lets it go on.
  void mFreeze(bool aFrozen);
  bool pObserving = false;
  bool pFrozen = false;
  float pFrozenTimeScale = 1, pFrozenScrollFactor = DEFAULT_SCROLL_FACTOR;
};
