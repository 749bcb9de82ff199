/*
 * Hands the race layer's static state to the session statics, entry by entry: a name, a lifetime
 * and a closure that puts the start value back. The code here only registers; the lifetime tells
 * whether a value belongs to one race or to the whole run. A static that is left out of this list,
 * and not set again elsewhere, carries its value into the next race.
 */
#include "race/race_statics.h"

#include "core/session_statics.h"
#include "ui/ui_statics.h"
#include "race/actors/enemy_a.h"
#include "race/actors/spawn_region.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/level_data.h"
#include "race/interface/interface.h"
#include "race/director/maestro.h"
#include "race/effects/game_fx.h"
#include "race/gear/inventory.h"
#include "race/hostile/enemy_b.h"
#include "race/hostile/enemy_e.h"
#include "race/hostile/enemy_f.h"
#include "race/stage/level_collider_randomizer.h"
#include "race/stage/road_manager.h"
#include "race/stage/theme_manager.h"
#include "race/tutorial/tutorial.h"

void registerRaceStatics() {
  registerUiStatics();  // and the layers below
  using L = enStaticsLife;
  // Shortens the entries below; the closures capture nothing and touch statics only, so they don't
  // depend on an object still being alive.
  auto reg = [](const char* aName, L aLife, std::function<void()> aReset) {
    clSessionStatics::mRegister(aName, aLife, std::move(aReset));
  };
  // What one race sets up and the next race's engine and road set again.
  reg("clEngine", L::Race, [] { clEngine::mResetStatics(); });
  reg("clRoadManager", L::Race, [] { clRoadManager::mResetStatics(); });
  // clInterface also clears its handle in onDestroy, but only if it is still its own, so either
  // order of the two works.
  reg("race engine parts", L::Race, [] {
    clLevelDataContainer::instance = {};
    clInterface::instance = {};
  });
  reg("clTutorial", L::Race, [] { clTutorial::mResetStatics(); });
  // Otherwise readers of the static position would see where the last race's car stood until the
  // new one writes it.
  reg("clJumper.position", L::Race, [] { clJumper::staticPlayerPosition = clJumper::cDEFAULT_POS; });
  reg("clGameFx.flash", L::Race, [] { clGameFx::screenFlashRequest = false; });
  reg("actor defaults", L::Race, [] {
    clEnemy_A::StaticInit();
    clEnemy_B::StaticInit();
    clEnemy_E::StaticInit();
    clEnemy_F::StaticInit();
  });
  // Kept across races for the whole run: the difficulty, the replay after a loss and the hub
  // selector's counts; the level-stable colliders; the avatar turn; the id counters.
  reg("clMaestro", L::Process, [] { clMaestro::mResetStatics(); });
  reg("clLevelColliderRandomizer", L::Process, [] { clLevelColliderRandomizer::mResetStatics(); });
  reg("clThemeManager.avatar", L::Process, [] { clThemeManager::currentAvatarIndex = 0; });
  reg("clJumper.avatar", L::Process, [] { clJumper::lastAvatarIndex = 1; });
  // Kept apart from the StaticInit entry because of its lifetime: a warning given in one race
  // still counts as given in the next.
  reg("clEnemy_A.bodyWarning", L::Process, [] { clEnemy_A::bodyWarningGiven = false; });
  // As a Process entry the counter runs on from race to race instead of starting over at each one.
  reg("clSpawnRegion.ids", L::Process, [] { clSpawnRegion::spawnRegionGlobalUniqueIDGenerator = -1; });
  // clGameFx is split by lifetime: the flash request above ends with its race, while the instance
  // and the sounds stay. The sound array is refilled with its defaults, not left empty.
  reg("clGameFx", L::Process, [] {
    clGameFx::instance = {};
    clGameFx::managedSoundsArray = clGameFx::mDefaultManagedSounds();
  });
  reg("clInventory", L::Process, [] {
    clInventory::instance = {};
    clInventory::inventory_GUID_Generator = -1;
  });
}
