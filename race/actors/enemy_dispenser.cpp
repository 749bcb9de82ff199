/*
 * Hands pooled actors to the race and counts them: SpawnEnemy adds one, NotifyEnemyHasBeenKilled
 * takes one away, and Process marks a halted wave as cleared when the count stands at zero.
 */
#include "race/actors/enemy_dispenser.h"

#include <string>

#include "platform/base/log.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/race_links.h"

void clEnemyDispenser::declare(vr::TypeBuilder<clEnemyDispenser>&) {}

clEnemyFactory* clEnemyDispenser::mFactory() {
  if (!enemyFactory) enemyFactory = actor_links::engineFactory();
  return enemyFactory.get();
}

void clEnemyDispenser::Init() {
  currentState = STATE_IDLE;
  enemyFactory = actor_links::engineFactory();
  maestro = actor_links::engineMaestro();
  enemyCount = 0;
}

int32_t clEnemyDispenser::SpawnEnemy(int32_t requestedType) {
  clEnemyFactory* f = mFactory();
  if (!f) return -1;
  const int32_t idx = f->GetEnemyOfTypeIndex(requestedType, false);
  // The pool's -1 for an exhausted type turns into null here, so a failed request neither
  // initialises an actor nor changes the count.
  clEnemyBase* e = f->mEnemyAt(idx);
  if (!e) return -1;
  e->Init();
  ++enemyCount;
  return idx;
}

void clEnemyDispenser::NotifyEnemyHasBeenKilled(int32_t enemyIndex) {
  --enemyCount;
  if (enemyCount < 0) vr::logLine("Enemy count went bellow zero with enemy index " + std::to_string(enemyIndex));
}

void clEnemyDispenser::Process() {
  if (currentState == STATE_WAVE_HALT && enemyCount == 0) waveIsCleared = true;
}

void clEnemyDispenser::SendEnemiesUnder() {
  clEnemyFactory* f = mFactory();
  if (!f) return;
  for (int32_t i = 0; i < int32_t(f->enemyArray.size()); ++i) {
    clEnemyBase* e = f->mEnemyAt(i);
    // Parked actors still have isAvailable set and stay where they are; only those handed out are
    // sent under.
    if (e && !e->isAvailable) e->GoUnder();
  }
}
