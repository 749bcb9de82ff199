// What decides the car's race: hazard contacts, the explode loss, the win and the loss, and
// the respawn.
#include <cstdio>

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/scene/contact.h"
#include "platform/scene/scene_node.h"
#include "progress/profile_manager.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/game_meta_command.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/effects/game_fx.h"
#include "race/interface/interface.h"
#include "race/stage/video_actor.h"
#include "race/tutorial/tutorial.h"
#include "services/ios_tools.h"
#include "core/game_defs.h"
#include "core/game_refs.h"

namespace {
constexpr const char* cPARTICLE_CONFETTI = "ConfettiCelebration";

void hideInterface() {
  if (clEngine* e = clEngine::instance())
    if (clInterface* ui = e->theInterface.get()) ui->Hide();
}
}  // namespace

// Filters contacts down to hazards on the wall layer, then does two separate things: it crashes
// the car if it is running, and it makes the touched object react. The reaction does not depend on
// the car's state, so a bot is still bumped during a brush.
void clJumper::onTriggerEnter(const vr::Contact& contact) {
  // The other node may have been destroyed earlier in this frame.
  vr::SceneNode* other = contact.other.get();
  if (!other) return;
  if (debugDumpCollisions) vr::logLine("Trigger enter: " + other->name());
  if (other->compareTag(clGameDefs::cTAG_GAME_META_COMMAND) && !other->getComponent<clGameMetaCommand>())
    vr::logLine("ERROR: Game meta command has no script");
  if (other->layer() != layerWalls || !other->compareTag(clGameDefs::cTAG_HAZARD)) return;

  // Any hazard contact spoils the perfect run, even one that does not count as a new crash.
  perfectRun = false;
  const vr::Vec3 carPos = node().position();
  clEnemyBase* actor = other->getComponent<clEnemyBase>();
  // The bot just crashed into, touched again right after the crash: it is only pushed clear.
  const bool brush = actor && crashGraceLeft_ > 0 && crashedInto_.get() == other;
  if (currentState == ePlayerState::RUN && !brush) {
    RequestChangeState(ePlayerState::CRASH);
    char line[160];
    std::snprintf(line, sizeof line, "Crash into %s at frame %llu (car x %.2f z %.1f, it x %.2f z %.1f)",
                  other->name().c_str(), static_cast<unsigned long long>(vr::Time::frameCount()), double(carPos.x),
                  double(carPos.z), double(other->position().x), double(other->position().z));
    vr::logLine(line);
    // Remembered so that a further contact with the same node during the grace time counts as a
    // brush; another hazard still crashes a running car.
    crashedInto_ = other;
    mCrashEffects(other->position());
  }
  if (!actor && other->parent()) {
    // A pooled obstacle (its hazard volume is a child of it) breaks under the crash.
    if (clEnemyBase* thing = other->parent()->getComponent<clEnemyBase>(); thing && thing->factoryType == clEnemyFactory::cENEMY_G) {
      // Damage equal to the hit points it has left takes them all in one call, whatever the
      // obstacle started with.
      thing->NotifyTakeDamage(thing->GetCurrentHP());
      return;
    }
  }
  if (actor) {
    if (actor->factoryType == clEnemyFactory::cENEMY_A)
      if (auto* bot = dynamic_cast<clEnemy_A*>(actor)) {
        bot->Bump(carPos);
        clTutorial::EVENT_PLAYER_SHOT_ENEMY();
      }
  } else if (vr::SceneNode* parent = other->parent()) {
    // A hazard without an actor of its own may hang under a filmed car, which is pushed away only
    // if it allows bumping.
    if (clVideoActor* va = parent->getComponent<clVideoActor>(); va && va->canBeBumped) va->Bump(carPos);
  }
}

// Sparks and flash share one point halfway between the two nodes in x and z. With the car at x 2
// and the other at x 4 they appear at x 3, with the height fixed at 0.6.
void clJumper::mCrashEffects(vr::Vec3 aOther) {
  const vr::Vec3 car = node().position();
  // Where the bodies met: between the two, at bumper height.
  const vr::Vec3 at{(car.x + aOther.x) * 0.5f, 0.6f, (car.z + aOther.z) * 0.5f};
  mFireParticle(cPARTICLE_CRASH_SPARKS, at, false, false, nullptr);
  mFireParticle(cPARTICLE_CRASH_FLASH, at, false, false, nullptr);
}

void clJumper::onCollisionEnter(const vr::Contact& contact) {
  if (!debugDumpCollisions) return;
  if (vr::SceneNode* other = contact.other.get()) vr::logLine("collision: " + other->name());
}

// Ignored while the car is invincible or once willDie marks the race as decided, so an explosion
// cannot turn a win into a loss or bank the gold twice.
void clJumper::NotifyEnemyOfContact_Explode() {
  if (isInvincible || willDie) return;
  TerminateThePlayerAndGameOver();
}

// Adds the collected gold to the profile without clearing the count, so it must run once per race;
// the willDie checks on the way to a win or a loss keep to that.
void clJumper::bankGold() {
  if (clProfileManager* pm = clGameRefs::pProfileManager.get()) pm->mAddShopTokens(collectedGold);
}

// willDie is set before the gold, the director and the state change, so a second call returns at
// once and later explosions or respawns are refused. finishedLevel is what the race engine reads
// at game over to raise the profile's level.
void clJumper::ActivateWinCondition() {
  if (willDie) return;
  finishedLevel = true;
  willDie = true;
  winElapsedTime = 0;
  bankGold();
  if (clMaestro* m = maestro.get()) m->EventPlayerWin();
  hideInterface();
  clGameFx::StartHapticRoll(clGameFx::eHapticRollMode::TARGET_COUNT, 0.08f, 2, clIOSTools::ImpactFeedback::Light,
                            false);
  mFireParticle(cPARTICLE_CONFETTI, {0, 0, 0}, false, false, nullptr);
  RequestChangeState(ePlayerState::WIN);
}

// Does not test willDie itself: a caller checks it first, as NotifyEnemyOfContact_Explode does, or
// the gold would be added again. finishedLevel is left alone, so a loss does not raise the level.
void clJumper::TerminateThePlayerAndGameOver() {
  lostElapsedTime = 0;
  willDie = true;
  RequestChangeState(ePlayerState::LOSE);
  bankGold();
  if (clMaestro* m = maestro.get()) m->EventPlayerLost();
  hideInterface();
}

void clJumper::ReSpawnPlayer(bool cameraStayStatic) {
  // A repeated call during a respawn must not restart its timer.
  if (currentState == ePlayerState::RESPAWN) return;
  // Once the race is decided a respawn would step back into RUN and break the finish.
  if (willDie) return;
  if (cameraStayStatic)
    if (clMainCamera* cam = clGameRefs::pMainCamera.script()) cam->StayStatic(0.75f);
  perfectRun = false;
  respawnElapsedTime = 0;
  enterDirect(ePlayerState::RESPAWN);
}
