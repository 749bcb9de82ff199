/*
 * Runs one race as a state machine that onUpdate advances: it sets up the wired objects, waits for
 * the director to become idle, steps the race, holds a pause, and keeps a few objects moving after
 * the end. While racing, the director steps first, and its game-over state makes the engine finish
 * the objects and report to the game flow. A pause is requested by flag and entered at the end of
 * a racing frame. Slow motion, turbo and the freeze all change the one scroll factor, and each
 * saves a value to put back.
 */
#include "race/director/engine.h"

#include <string>

#include "ui/menu_gauge.h"
#include "ui/menu_touch_component.h"
#include "platform/base/log.h"
#include "platform/base/memory.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/text/text_label.h"
#include "platform/templates/type_registry.h"
#include "progress/profile_manager.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/level_data.h"
#include "race/director/maestro.h"
#include "race/hostile/enemy_b.h"
#include "race/hostile/enemy_e.h"
#include "race/hostile/enemy_f.h"
#include "race/interface/interface.h"
#include "race/stage/road_manager.h"
#include "race/tutorial/tutorial.h"
#include "services/sound_manager.h"
#include "core/game_refs.h"
#include "core/notification_center.h"
#include "core/notification_names.h"


namespace {
// The messages the engine registers for at its start; it has no handler of these names.
constexpr const char* kObservedNames[] = {
    clNotificationNames::NTF_BTN_REVIVE,
    clNotificationNames::NTF_BTN_GAMEOVER,
    clNotificationNames::NTF_ENGINE_INCENTIVISED_REWARD_COMPLETE,
    clNotificationNames::NTF_ENGINE_INCENTIVISED_VIDEO_AVAILABLE,
    clNotificationNames::NTF_ENGINE_INCENTIVISED_VIDEO_FAILED,
    clNotificationNames::NTF_ENGINE_REVIVE_FAIL_WAIT_POPUP_CLOSES,
};

// May be null, for instance when no menu manager is registered, so callers test the result.
clMenuManagerLink* menuManager() { return shell_links::find<clMenuManagerLink>(clGameRefs::pMenuManager.object()); }
}  // namespace

void clEngine::declare(vr::TypeBuilder<clEngine>& t) {
  t.field<&clEngine::enemyFactory>("enemyFactory")
      .field<&clEngine::jumper>("jumper")
      .field<&clEngine::maestro>("maestro")
      .field<&clEngine::enemyDispenser>("enemyDispenser")
      .field<&clEngine::theInterface>("theInterface")
      .field<&clEngine::roadManager>("roadManager")
      .field<&clEngine::allowScrollFactorManipulator>("allowScrollFactorManipulator")
      .field<&clEngine::scrollFactorManipulator>("scrollFactorManipulator")
      .field<&clEngine::tutorialPivot>("tutorialPivot")
      .field<&clEngine::tutorialText>("tutorialText")
      .field<&clEngine::reviveTimeOut>("reviveTimeOut")
      .field<&clEngine::revivePivot>("revivePivot")
      .field<&clEngine::txtBtnGameOver>("txtBtnGameOver")
      .field<&clEngine::txtBtnKeepGoing>("txtBtnKeepGoing")
      .field<&clEngine::fuseKeepGoing>("fuseKeepGoing")
      .field<&clEngine::tcBtnGameOver>("tcBtnGameOver")
      .field<&clEngine::tcBtnKeepGoing>("tcBtnKeepGoing")
      .field<&clEngine::reviveGauge>("reviveGauge")
      .field<&clEngine::dumData>("dumData");
}

// Null when no engine is registered; callers elsewhere test for that before using it.
clEngine* clEngine::instance() { return clGameRefs::pEngine.script(); }

void clEngine::mResetStatics() {
  scrollFactor = DEFAULT_SCROLL_FACTOR;
  gameIsLive = false;
  tutorialModeActive = false;
  tutorialLevel = 0;
  tryNewBallModeActive = false;
  tryNewBallModeProductID = -1;
}

void clEngine::mCompleteHolder(clGenericHolder<clEngine>& aHolder) { aHolder.pScript = this; }

// Brings the engine back to its starting values and reads the tutorial level from the profile, or
// 0 without one. The revive buttons start with their input off. A slowMotionState of -1 means no
// effect is running.
void clEngine::onStart() {
  requestStateManageFlag = false;
  pEnabled = true;
  lauchManageStateAction = MANAGE_ACTION_NONE;
  slowMotionState = -1;
  scrollFactor = DEFAULT_SCROLL_FACTOR;

  clProfileManager* profile = clGameRefs::pProfileManager.get();
  tutorialLevel = profile ? profile->mGetLevel() : 0;
  tutorialModeActive = false;

  clEnemy_A::StaticInit();
  clEnemy_B::StaticInit();
  clEnemy_E::StaticInit();
  clEnemy_F::StaticInit();

  for (const char* name : kObservedNames) clNotificationCenter::AddObserver(this, name);
  // Remembers that the observers are registered, so that either mFinishObjects or onDestroy
  // removes them, but not both.
  pObserving = true;

  reviveProcessState = REVIVE_STATE_INACTIVE;
  reviveElapsedTime = 0;
  if (clMenuTouchComponent* b = tcBtnGameOver.get()) b->SetInputEnabled(false);
  if (clMenuTouchComponent* b = tcBtnKeepGoing.get()) b->SetInputEnabled(false);
}

void clEngine::onDestroy() {
  mFreeze(false);  // the time scale is the process's: a paused race must not leave it at 0
  if (pObserving)
    for (const char* name : kObservedNames) clNotificationCenter::RemoveObserver(this, name);
  pObserving = false;
}

// The wired road manager wins; the shared instance is the fallback.
clRoadManager* clEngine::mRoad() const {
  if (clRoadManager* r = roadManager.get()) return r;
  return clRoadManager::GetInstance();
}

void clEngine::onUpdate() {
  // Skipped while frozen, or the manual value would overwrite the 0 that stops the scrolling.
  if (allowScrollFactorManipulator && !pFrozen) scrollFactor = scrollFactorManipulator;
  switch (currentState) {
    case STATE_INIT:
      mStepInit();
      break;
    case STATE_START_GAME: {
      elapsedTime += vr::Time::deltaTime();
      clMaestro* m = maestro.get();
      if (m) m->Process();
      // Both conditions must hold: the minimum wait has passed and the director has become idle.
      // Without a director the race never leaves this state.
      if (elapsedTime >= cSTART_GAME_WAIT && m && m->currentState == cMAESTRO_IDLE) {
        currentState = STATE_IDLE;
        elapsedTime = 0;
        // The scene is built: what the build and the scene before it freed goes back.
        vr::releaseFreeMemory();
      }
      break;
    }
    case STATE_IDLE:
      mStepIdle();
      break;
    case STATE_MANAGE:
      // Nothing is stepped during a pause; ReturnFromManageState leads back to the race.
      break;
    case STATE_WAIT_TRY_NEW_BALL_KEEP_RESULT:
      // The game-over report was held back by mStepIdle and goes out once the try-out flag is
      // cleared.
      if (!tryNewBallModeActive) {
        currentState = STATE_DEAD;
        mReportGameOver();
      }
      break;
    case STATE_DEAD:
      // The director, the car and the factory's objects keep stepping so the ending can play; the
      // dispenser and the road do not.
      if (clMaestro* m = maestro.get()) m->Process();
      if (clJumper* j = jumper.get()) j->Process();
      if (clEnemyFactory* f = enemyFactory.get()) f->Process();
      break;
    default:
      break;
  }
}

// Runs once, on the first update, and then moves on to the start wait. Missing parts are skipped,
// but a missing director is logged as an error because the race cannot start without it.
void clEngine::mStepInit() {
  if (vr::SceneNode* p = revivePivot.get()) p->setActive(false);
  if (clEnemyFactory* f = enemyFactory.get()) f->Init();
  if (clJumper* j = jumper.get()) j->Init();
  clMaestro* m = maestro.get();
  if (m)
    m->Init();
  else
    vr::logLine("ERROR: clEngine: no race director wired on the race engine");
  if (clEnemyDispenser* d = enemyDispenser.get()) d->Init();
  if (clRoadManager* road = mRoad()) {
    // Asked for only after the director's Init above; without a definition, road 0 is generated.
    const stLevelDef* def = m ? m->mCurrentDefinition() : nullptr;
    road->GenerateRoad(def ? def->roadManagerIndex : 0);
  }
  currentState = STATE_START_GAME;
  elapsedTime = 0;
}

// One frame of the race: director, car, factory, dispenser, road, then the checks for the end and
// for a pause. The end is tested first and returns, so a pause requested in the same frame is not
// entered.
void clEngine::mStepIdle() {
  clMaestro* m = maestro.get();
  if (m) m->Process();
  if (clJumper* j = jumper.get()) j->Process();
  if (clEnemyFactory* f = enemyFactory.get()) f->Process();
  if (clEnemyDispenser* d = enemyDispenser.get()) d->Process();
  if (clRoadManager* road = mRoad()) road->Process();

  if (m && m->currentState == cMAESTRO_GAME_OVER) {
    gameIsLive = false;
    if (dumData) vr::logLine("ENGINE: GAME OVER!");
    clJumper* j = jumper.get();
    if (j && j->finishedLevel) {
      // A won race moves the profile on by one, from level 4 to 5 for example; a lost one leaves
      // it where it was.
      if (clProfileManager* profile = clGameRefs::pProfileManager.get()) profile->mSetLevel(profile->mGetLevel() + 1);
    }
    mFinishObjects();
    // Set before the report, so the game flow finds the race already over. With a try-out active
    // the state changes to the waiting one and the report follows later.
    currentState = STATE_DEAD;
    if (clEnemyDispenser* d = enemyDispenser.get()) d->SendEnemiesUnder();
    if (!tryNewBallModeActive)
      mReportGameOver();
    else
      currentState = STATE_WAIT_TRY_NEW_BALL_KEEP_RESULT;
    return;
  }
  if (requestStateManageFlag) mEnterManageState();
  mSlowMotionStep();
}

void clEngine::mReportGameOver() {
  if (clGameFlowLink* flow = shell_links::gameFlow()) flow->mEventPlayerGameOver();
}

void clEngine::mFinishObjects() {
  if (clJumper* j = jumper.get()) j->Finish();
  if (clEnemyFactory* f = enemyFactory.get()) f->Finish();
  if (clEnemyDispenser* d = enemyDispenser.get()) d->Finish();
  if (pObserving)
    for (const char* name : kObservedNames) clNotificationCenter::RemoveObserver(this, name);
  pObserving = false;
}

// gameIsLive goes first: it lets the camera start copying the stage's pose and allows pause
// requests. The road starts to scroll last, after the interface and the director know that the
// race is on.
void clEngine::mGameBegin() {
  gameIsLive = true;
  // Before the interface: a tutorial race keeps it hidden.
  clTutorial::mRaceBegins(*this);
  if (clInterface* ui = theInterface.get()) ui->Show();
  if (clMaestro* m = maestro.get()) m->EventGameBegin();
  if (clRoadManager* road = mRoad()) road->StartScrolling();
}

void clEngine::mGameEnd() {
  if (clRoadManager* road = mRoad()) road->StopScrolling();
}

// Saves the current factor as the value to return to, then lets mSlowMotionStep lower it frame by
// frame.
void clEngine::DoSlowMotion() {
  scrollFactorBackup = scrollFactor;
  slowMotionState = 0;
  slowMotionElapsedTime = 0;
}

// Begins the way back up; has no effect unless the slowing phase is active.
void clEngine::DoEndSlowMotion() {
  if (slowMotionState == 0) slowMotionState = 1;
}

void clEngine::DoTurbo() {
  scrollFactorBackup = scrollFactor;
  scrollFactor = cTURBO_SCROLL_FACTOR;
}

// Needs an earlier DoTurbo, since it restores whatever the backup field holds, and slow motion
// writes the same field.
void clEngine::EndTurbo() { scrollFactor = scrollFactorBackup; }

// Phase 0 lowers the factor to the floor and stays there until DoEndSlowMotion; phase 1 raises it
// to the saved value, clamps it there and ends the effect.
void clEngine::mSlowMotionStep() {
  const float dt = vr::Time::deltaTime();
  if (slowMotionState == 0) {
    scrollFactor -= cSLOW_MOTION_DOWN_RATE * dt;
    if (scrollFactor < cSLOW_MOTION_FLOOR) scrollFactor = cSLOW_MOTION_FLOOR;
    slowMotionElapsedTime += dt;
  } else if (slowMotionState == 1) {
    scrollFactor += cSLOW_MOTION_UP_RATE * dt;
    if (scrollFactor >= scrollFactorBackup) {
      scrollFactor = scrollFactorBackup;
      slowMotionState = -1;
    }
  }
}

// Records the request and leaves the switch to the end of mStepIdle, after all objects have
// stepped, so no frame is half paused. Requests outside the racing state are dropped.
void clEngine::RequestManageState(int32_t requestedAction) {
  if (currentState != STATE_IDLE) return;
  lauchManageStateAction = requestedAction;
  requestStateManageFlag = true;
}

// Both actions pause the animations and stop the stepping; only the menu action also freezes time,
// scrolling and sound and opens the pause menu.
void clEngine::mEnterManageState() {
  requestStateManageFlag = false;
  clNotificationCenter::PostNotification(this, clNotificationNames::NTF_GLB_PAUSE_ANIMATIONS);
  if (lauchManageStateAction == MANAGE_ACTION_EVENT) {
    if (dumData) vr::logLine("ENGINE: entered MANAGE_ACTION_EVENT");
  } else if (lauchManageStateAction == MANAGE_ACTION_MENU) {
    mFreeze(true);
    if (clMenuManagerLink* menus = menuManager())
      menus->RequestMenuIndex(cMENU_PAUSE);
    else
      vr::logLine("WARNING: clEngine: no menu manager for the pause menu");
  }
  currentState = STATE_MANAGE;
}

void clEngine::ReturnFromManageState() {
  // Only a pause can be left: anywhere else this would revive a finished or starting race.
  if (currentState != STATE_MANAGE) return;
  if (lauchManageStateAction == MANAGE_ACTION_EVENT) {
    if (dumData) vr::logLine("ENGINE: exited MANAGE_ACTION_EVENT");
  } else if (lauchManageStateAction == MANAGE_ACTION_MENU) {
    if (clMenuManagerLink* menus = menuManager()) menus->RequestClearMenu();
    // Must match the freeze made on entry, which only the menu action does.
    mFreeze(false);
  }
  clNotificationCenter::PostNotification(this, clNotificationNames::NTF_GLB_UNPAUSE_ANIMATIONS);
  currentState = STATE_IDLE;
}

void clEngine::mRequestPause() {
  // Ignores a pause before the start, after the end, during another pause, or while one is already
  // waiting for the end of the frame.
  if (!gameIsLive || currentState != STATE_IDLE || requestStateManageFlag) return;
  vr::logLine("ENGINE: pause requested");
  RequestManageState(MANAGE_ACTION_MENU);
}

void clEngine::mFreeze(bool aFrozen) {
  // A second freeze would save the zeros set by the first, and the release would then restore 0
  // and leave the game standing still. The same test makes a release without a freeze do nothing,
  // so onDestroy can call it in every case.
  if (aFrozen == pFrozen) return;
  pFrozen = aFrozen;
  clSoundManager* sound = clGameRefs::pSoundManager.get();
  if (aFrozen) {
    // The values found are kept instead of assuming 1, so a pause taken during slow motion or
    // turbo returns to the same speed.
    pFrozenTimeScale = vr::Time::timeScale();
    pFrozenScrollFactor = scrollFactor;
    vr::Time::setTimeScale(0);
    scrollFactor = 0;
    if (sound) sound->mPause(true);
  } else {
    vr::Time::setTimeScale(pFrozenTimeScale);
    scrollFactor = pFrozenScrollFactor;
    if (sound) sound->mPause(false);
  }
}

void clEngine::ClearTutorial() {
  if (vr::SceneNode* p = tutorialPivot.get()) p->setActive(false);
}
