/*
 * Reads the race engine's static instance and the director's handles on behalf of the actors, so
 * that they need not include those classes. The engine lookups return handles that an actor can
 * keep and later pass back to the director functions. The handles are resolved again on every
 * call, so an engine, director or stage that has gone away gives an empty answer or no action
 * instead of a stale pointer.
 */
#include "race/actors/race_links.h"

#include "platform/scene/scene_node.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/effects/game_fx.h"
#include "race/interface/interface.h"
#include "race/stage/video_stage.h"

namespace actor_links {

vr::SceneNode* engineNode() {
  clEngine* e = clEngine::instance();
  return e ? &e->node() : nullptr;
}
vr::Ref<clEnemyDispenser> engineDispenser() {
  clEngine* e = clEngine::instance();
  return e ? e->enemyDispenser : vr::Ref<clEnemyDispenser>();
}
vr::Ref<clEnemyFactory> engineFactory() {
  clEngine* e = clEngine::instance();
  return e ? e->enemyFactory : vr::Ref<clEnemyFactory>();
}
vr::Ref<clMaestro> engineMaestro() {
  clEngine* e = clEngine::instance();
  return e ? e->maestro : vr::Ref<clMaestro>();
}
vr::Ref<clJumper> engineJumper() {
  clEngine* e = clEngine::instance();
  return e ? e->jumper : vr::Ref<clJumper>();
}
// This flag and the time scale are static members of the engine class, so they can be read even
// when no engine instance exists.
bool gameIsLive() { return clEngine::gameIsLive; }
float scrollFactor() { return clEngine::scrollFactor; }

bool maestroIsIdle(const vr::Ref<clMaestro>& aMaestro) { const clMaestro* m = aMaestro.get();
  return m && m->currentState == clMaestro::STATE_IDLE; }
void registerBot(const vr::Ref<clMaestro>& aMaestro, clEnemy_A* aBot) {
  if (clMaestro* m = aMaestro.get()) m->RegisterBot(aBot);
}
vr::SceneNode* exitMark(const vr::Ref<clMaestro>& aMaestro) { const clMaestro* m = aMaestro.get();
  return m ? m->playerExitPos.get() : nullptr; }
vr::SceneNode* nextWayPoint(const vr::Ref<clMaestro>& aMaestro, float aZ) {
  clMaestro* m = aMaestro.get();
  return m ? m->GetNextWayPointFromZ(aZ) : nullptr;
}
// Passes through two handles, the director and then its stage; null if either is missing or the
// stage has no finish line set.
vr::SceneNode* finishLine(const vr::Ref<clMaestro>& aMaestro) {
  const clMaestro* m = aMaestro.get();
  const clVideoStage* stage = m ? m->videoStage.get() : nullptr;
  return stage ? stage->gp.finishLine.get() : nullptr;
}
// Counted afresh from the bot list on every call. Entries whose bot is gone are skipped: with four
// entries, two finished, one racing and one gone, the answer is 2.
int32_t botsParked(const vr::Ref<clMaestro>& aMaestro) {
  const clMaestro* m = aMaestro.get();
  int32_t n = 0;
  if (m)
    for (const vr::Ref<clEnemy_A>& b : m->botList)
      if (const clEnemy_A* bot = b.get(); bot && bot->botState == clEnemy_A::eBotState::FINISHED_RACE) ++n;
  return n;
}
void enemyKilled(const vr::Ref<clMaestro>& aMaestro, int32_t aEnemyID) {
  if (clMaestro* m = aMaestro.get()) m->NotifyEnemyHasBeenKilled(aEnemyID);
}
void playerGotSnack(const vr::Ref<clMaestro>& aMaestro, int32_t aPlatformID) {
  if (clMaestro* m = aMaestro.get()) m->EventPlayerGotSnack(aPlatformID);
}

// Needs both the engine and its interface; without either the request is dropped.
void goldTrail(vr::Vec3 aWorldPos) {
  if (clEngine* e = clEngine::instance())
    if (clInterface* ui = e->theInterface.get()) ui->RequestGotoGold(aWorldPos, false);
}

void playCoinSound() {
  clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_COIN);
}

}  // namespace actor_links
