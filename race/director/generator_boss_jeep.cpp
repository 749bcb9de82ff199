/*
 * Spawns one pooled enemy as the boss of the race, keeps a handle on it and lays a trail of coins
 * once the event ends. Initialisation takes the car and the director from the race engine and has
 * to come first, because the start reads the boss number from that director and the stop places
 * its coins through it. The start goes from the engine to the dispenser for a pool index, then to
 * the factory for the enemy itself. The per-frame step does nothing unless a lethal-hit time is
 * set.
 */
#include "race/director/generator_boss_jeep.h"

#include <algorithm>
#include <string>

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/hostile/enemy_h.h"

void clGeneratorBossJeep::declare(vr::TypeBuilder<clGeneratorBossJeep>& t) {
  t.field<&clGeneratorBossJeep::bossJeepFactoryEenmyID>("bossJeepFactoryEenmyID")
      .field<&clGeneratorBossJeep::DEBUG_LethalHitAfter>("DEBUG_LethalHitAfter");
}

void clGeneratorBossJeep::InitGenerator() {
  if (clEngine* e = clEngine::instance()) {
    jumper = e->jumper;
    maestro = e->maestro;
  }
  // Outside a development race the time set on the node stays; in one the setting replaces it, and
  // a negative setting turns the hit off.
  if (clMaestro::DEBUG_DevelopmentLevel >= 0) DEBUG_LethalHitAfter = clMaestro::DEBUG_DevelopmentBossLife;
}

void clGeneratorBossJeep::StartGenerator() {
  clEngine* e = clEngine::instance();
  clEnemyDispenser* dispenser = e ? e->enemyDispenser.get() : nullptr;
  clEnemyFactory* factory = dispenser ? dispenser->mFactory() : nullptr;
  // A missing dispenser, a missing factory and a negative index all end in the logged return
  // below, before a member has changed, so bossJeep stays empty.
  const int32_t idx = dispenser ? dispenser->SpawnEnemy(clEnemyFactory::cENEMY_H) : -1;
  clEnemyBase* jeep = (idx >= 0 && factory) ? factory->mEnemyAt(idx) : nullptr;
  if (!jeep) {
    vr::logLine("ERROR: Unable to spawn enemy H (boss jeep)");
    return;
  }
  bossJeepFactoryEenmyID = idx;
  jeep->StartEnemy(clJumper::staticPlayerPosition, vr::Vec3{0, 0, 0}, -1, -1);
  jeep->node().setParent(&node(), true);
  bossJeep = jeep;
  if (auto* h = dynamic_cast<clEnemy_H*>(jeep)) {
    h->generator = this;
    // Boss number 0 means no boss level: the jeep then keeps the hit points it came with.
    if (const clMaestro* m = maestro.get(); m && m->bossNumber > 0) {
      h->defaultHP = h->hp = mBossHitPoints(m->bossNumber);
      vr::logLine("clGeneratorBossJeep: boss " + std::to_string(m->bossNumber) + " has " +
                  std::to_string(static_cast<int>(h->hp)) + " hit points");
    }
  }
}

float clGeneratorBossJeep::mBossHitPoints(int32_t aBossNumber) {
  // Boss 1 gets 120, boss 2 gets 160 and boss 6 gets 120 + 5 * 40 = 320, where the cap takes over.
  // Numbers below 1 count as 1.
  return std::min(cBOSS_HP_FIRST + cBOSS_HP_STEP * static_cast<float>(std::max(aBossNumber, 1) - 1), cBOSS_HP_MOST);
}

void clGeneratorBossJeep::StopGenerator() {
  clMaestro* m = maestro.get();
  if (!m) return;
  const vr::SceneNode* exit = m->playerExitPos.get();
  const vr::Vec3 player = clJumper::staticPlayerPosition;
  for (int32_t i = 0; i < cMAX_TRAIL_COINS; ++i) {
    const vr::Vec3 pos{player.x, 0, player.z + cTRAIL_START + cTRAIL_SPACING * static_cast<float>(i)};
    // The coin is laid before the test, so the first one past the margin still appears and ends
    // the trail. With the player at z 100 and the finish at 300, coins run from 150 to 260, the
    // first beyond 250.
    m->PlaceCoinAtPos(pos, vr::Vec3{0, 0, 0}, true);
    // Without a finish mark the trail is only bounded by its length.
    if (exit && pos.z > exit->position().z - cTRAIL_FINISH_MARGIN) break;
  }
}

void clGeneratorBossJeep::onUpdate() {
  if (DEBUG_LethalHitAfter < 0) return;
  // The jeep's own clock: it stands still while the race is paused.
  auto* jeep = dynamic_cast<clEnemy_H*>(bossJeep.get());
  if (!jeep || jeep->currentState != clEnemy_H::STATE_FOLLOW_PLAYER || jeep->activeElapsedTime < DEBUG_LethalHitAfter)
    return;
  // Disarmed before the damage is dealt, so the hit lands once.
  DEBUG_LethalHitAfter = -1;
  vr::logLine("clGeneratorBossJeep: development race: the boss jeep takes a lethal hit");
  jeep->NotifyTakeDamage(jeep->GetCurrentHP());
}
