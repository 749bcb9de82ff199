// The race director's race duties: the frame step, the start and end events and placement.
#include <string>

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/generator_base.h"
#include "race/director/maestro.h"
#include "race/director/platform_base.h"
#include "race/interface/interface.h"
#include "race/stage/video_actor.h"
#include "race/stage/video_stage.h"
#include "core/flow_links.h"


namespace {
// A free instance of `aType` from the dispenser, initialised and ready for StartEnemy.
clEnemyBase* takeActor(clEnemyDispenser* aDispenser, int32_t aType) {
  // A missing dispenser or factory and a negative index from SpawnEnemy all come back as null, so
  // callers need one test.
  if (!aDispenser) return nullptr;
  const int32_t idx = aDispenser->SpawnEnemy(aType);
  if (idx < 0) return nullptr;
  clEnemyFactory* f = aDispenser->mFactory();
  return f ? f->mEnemyAt(idx) : nullptr;
}
}  // namespace

// Runs one state per call; a changed currentState takes effect on the next call. INIT goes on to
// IDLE, IDLE waits for willDie, and WAIT_PLAYER_GONE waits for the car to reach DEAD before
// STATE_GAME_OVER.
void clMaestro::Process() {
  switch (currentState) {
    case STATE_INIT: {
      elapsedTime = 0;
      // An on-the-fly level skips this block; its GenerateProps call comes from
      // OnTheFlyRelocateExitPattern, after the step that moves the end piece.
      if (levelMode == MODE_DYNAMIC_LEVELS || levelMode == MODE_HARDCODED_LEVELS) {
        InitializePlatforms();
        GenerateEnemiesOnLevelMap();
        GenerateProps();
      }
      if (levelMode == MODE_HARDCODED_LEVELS) {
        // The list must be built before the spawning, which walks videoActorList.
        BuildVideoActorList();
        SpawnEnemiesOnVideoActors();
      }
      mApplyChallenge();
      if (DEBUG_DisplayPatternString)
        if (clEngine* e = clEngine::instance())
          if (clInterface* ui = e->theInterface.get()) ui->DisplayDebugPatternString(debugPatternString);
      currentState = STATE_IDLE;
      break;
    }
    case STATE_IDLE: {
      clJumper* j = jumper.get();
      // A dying car leaves the state at once, so the finish check, the recycling and the fade-in
      // below are skipped on this step.
      if (j && j->willDie) {
        if (clEnemyDispenser* d = enemyDispenser.get()) d->Halt();
        currentState = STATE_WAIT_PLAYER_GONE;
        break;
      }
      if (levelMode == MODE_ON_THE_FLY) {
        mCheckOnTheFlyFinish();
        OnTheFlyPlatformRecycleEvaluation();
        if (DEBUG_StopOnTheFly) {
          DEBUG_StopOnTheFly = false;
          OnTheFlyRelocateExitPattern();
        }
      }
      if (!hasRequestedFadeIn && j && j->currentState == clJumper::ePlayerState::WAIT_FOR_GAME_IS_LIVE) {
        const clVideoStage* stage = videoStage.get();
        // Without a stage the race could never be shown: the build has logged why; reveal it anyway.
        if (!stage || stage->IsVideoPrepared()) {
          // Set along with the request, so later steps do not call mEventEngineReady again while
          // the flag stays up.
          hasRequestedFadeIn = true;
          if (clGameFlowLink* flow = shell_links::gameFlow()) flow->mEventEngineReady();
        }
      }
      break;
    }
    case STATE_WAIT_PLAYER_GONE: {
      const clJumper* j = jumper.get();
      // A car that is gone altogether cannot reach its final state: the race is over anyway.
      if (!j || j->currentState == clJumper::ePlayerState::DEAD) currentState = STATE_GAME_OVER;
      break;
    }
    case STATE_WAIT_ENEMIES_GONE: {
      const clEnemyDispenser* d = enemyDispenser.get();
      // Without a dispenser there is nothing to wait for, which counts as a cleared wave.
      if (!d || d->waveIsCleared) currentState = STATE_GAME_OVER;
      break;
    }
    default:
      break;
  }
}

void clMaestro::EventGameBegin() {
  clPlatformBase* first = track.platformsArray.empty() ? nullptr : track.platformsArray.front().get();
  if (levelMode == MODE_HARDCODED_LEVELS && first) first->InitTutorial();
  if (first) first->StartPlatformGameInit();
  if (levelMode == MODE_ON_THE_FLY)
    if (clGeneratorBase* g = onTheFlyGenerator.get()) g->StartGenerator();
}

void clMaestro::EventPlayerWin() {
  playerHasLostLastGame = false;
  mRecordBossBeaten();
  // A win takes one step back and a loss adds one, within 0 to cMAX_DIFFICULTY_ADJUSTMENT: at 2, a
  // win gives 1 and a loss gives 3 if the cap allows it.
  if (currentDifficultyAdjustmentLevel > 0) --currentDifficultyAdjustmentLevel;
  if (DEBUG_DumpDifficultyData)
    vr::logLine("Difficulty system: currentDifficultyAdjustmentLevel: " + std::to_string(currentDifficultyAdjustmentLevel));
  if (clEngine* e = clEngine::instance()) e->mGameEnd();
}

void clMaestro::EventPlayerLost() {
  playerHasLostLastGame = true;
  if (currentDifficultyAdjustmentLevel < cMAX_DIFFICULTY_ADJUSTMENT) ++currentDifficultyAdjustmentLevel;
  if (DEBUG_DumpDifficultyData)
    vr::logLine("Difficulty system: currentDifficultyAdjustmentLevel: " + std::to_string(currentDifficultyAdjustmentLevel));
  // The loss flag and the adjustment level are set before the engine is told, so whatever mGameEnd
  // starts finds them up to date.
  if (clEngine* e = clEngine::instance()) e->mGameEnd();
}

void clMaestro::PlaceEnemyAt(vr::Vec3 pos) {
  if (clEnemyBase* a = takeActor(enemyDispenser.get(), clEnemyFactory::cENEMY_A)) a->StartEnemy(pos, {0, 0, 0}, -1, -1);
}

void clMaestro::PlaceCoinAtPos(vr::Vec3 pos, vr::Vec3 dir, bool doArch) {
  // The arch choice travels in an integer argument: 1 for an arch, -1 for none.
  if (clEnemyBase* a = takeActor(enemyDispenser.get(), clEnemyFactory::cENEMY_COIN)) a->StartEnemy(pos, dir, doArch ? 1 : -1, -1);
}

void clMaestro::SpawnEnemiesOnVideoActors() {
  for (const vr::Ref<clVideoActor>& ref : videoActorList) {
    clVideoActor* actor = ref.get();
    // Actors of another spawn mode or enemy type are passed over before a dispenser instance is
    // taken, so none is used up for them.
    if (!actor || actor->spawnMode != clVideoActor::eSpawn::ENEMY || actor->enemyType != clEnemyFactory::cENEMY_A) continue;
    if (actor->IsLeftOut()) continue;  // left out of this race: its node is hidden
    clEnemyBase* bot = takeActor(enemyDispenser.get(), clEnemyFactory::cENEMY_A);
    if (!bot) continue;
    bot->node().setParent(&actor->node(), true);
    bot->associatedVideoActor = actor;
    // The cast drops the fraction of activationRange: 12.9 becomes 12.
    bot->StartEnemy({0, 0, 0}, actor->motionVector, static_cast<int32_t>(actor->activationRange), -1);
  }
}
