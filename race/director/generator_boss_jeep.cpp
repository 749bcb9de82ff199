#include "race/director/generator_boss_jeep.h"

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"

void clGeneratorBossJeep::declare(vr::TypeBuilder<clGeneratorBossJeep>& t) {
  t.field<&clGeneratorBossJeep::bossJeepFactoryEenmyID>("bossJeepFactoryEenmyID");
}

void clGeneratorBossJeep::InitGenerator() {
  if (clEngine* e = clEngine::instance()) {
    jumper = e->jumper;
    maestro = e->maestro;
  }
}

void clGeneratorBossJeep::StartGenerator() {
  clEngine* e = clEngine::instance();
  clEnemyDispenser* dispenser = e ? e->enemyDispenser.get() : nullptr;
  clEnemyFactory* factory = dispenser ? dispenser->mFactory() : nullptr;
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
}

void clGeneratorBossJeep::StopGenerator() {
  clMaestro* m = maestro.get();
  if (!m) return;
  const vr::SceneNode* exit = m->playerExitPos.get();
  const vr::Vec3 player = clJumper::staticPlayerPosition;
  for (int32_t i = 0; i < cMAX_TRAIL_COINS; ++i) {
    const vr::Vec3 pos{player.x, 0, player.z + cTRAIL_START + cTRAIL_SPACING * static_cast<float>(i)};
    m->PlaceCoinAtPos(pos, vr::Vec3{0, 0, 0}, true);
    // Without a finish mark the trail is only bounded by its length.
    if (exit && pos.z > exit->position().z - cTRAIL_FINISH_MARGIN) break;
  }
}
