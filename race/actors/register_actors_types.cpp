/*
 * Adds the actor behaviours of this folder to the global type registry in one call.
 */
#include "platform/templates/type_registry.h"
#include "race/actors/coin.h"
#include "race/actors/coin_spinner.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/enemy_to_enemy_collider.h"
#include "race/actors/game_meta_command.h"
#include "race/actors/kinetic_mover.h"
#include "race/actors/obstacle_meta.h"
#include "race/actors/player_enemy_collider.h"
#include "race/actors/spawn_region.h"
#include "race/register_types.h"

// Including a header registers nothing by itself: a new behaviour needs its own add line here as
// well as its include. The class must be complete at this point, hence the full headers instead of
// forward declarations.
void registerActorTypes() {
  auto& r = vr::TypeRegistry::global();
  r.add<clEnemyBase>();
  r.add<clCoin>();
  r.add<clCoinSpinner>();
  r.add<clEnemy_A>();
  r.add<clEnemyFactory>();
  r.add<clEnemyDispenser>();
  r.add<clSpawnRegion>();
  r.add<clPlayerEnemyCollider>();
  r.add<clEnemyToEnemyCollider>();
  r.add<clObstacleMeta>();
  r.add<clKineticMover>();
  r.add<clGameMetaCommand>();
}
