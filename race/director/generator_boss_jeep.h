#pragma once
// The boss-jeep event: a boss jeep from the pool runs with the player until the car's gun has
// destroyed it; then a trail of coins is laid ahead of the player up to near the finish. On a
// boss level the jeep is tougher with every boss (mBossHitPoints); in a development race (see
// clMaestro::DEBUG_DevelopmentLevel) it keeps its own hit points and may take a lethal hit
// after a set time.
#include <cstdint>

#include "platform/scene/handle.h"
#include "race/director/generator_base.h"

namespace vr {
template <class T>
class TypeBuilder;
}  // namespace vr

class clJumper;
class clMaestro;
class clEnemyBase;

class clGeneratorBossJeep : public clGeneratorBase {
  VR_TYPE(clGeneratorBossJeep, clGeneratorBase)

 public:
  static void declare(vr::TypeBuilder<clGeneratorBossJeep>& t);

  static constexpr int32_t cMAX_TRAIL_COINS = 20;
  static constexpr float cTRAIL_START = 50;     // first coin this far ahead of the player
  static constexpr float cTRAIL_SPACING = 10;   // between coins
  static constexpr float cTRAIL_FINISH_MARGIN = 50;  // the trail stops this far before the finish
  // The jeep's hit points on boss level n (1 for the first): first, then this much more each,
  // up to the most (about half a minute of the unupgraded gun, within the stage's video).
  static constexpr float cBOSS_HP_FIRST = 120;
  static constexpr float cBOSS_HP_STEP = 40;
  static constexpr float cBOSS_HP_MOST = 320;
  static float mBossHitPoints(int32_t aBossNumber);

  vr::Ref<clJumper> jumper;
  vr::Ref<clMaestro> maestro;
  int32_t bossJeepFactoryEenmyID = -1;  // pool index of the boss jeep, -1 for none
  vr::Ref<clEnemyBase> bossJeep;
  // Seconds after its start at which the jeep takes a lethal hit; below 0: never (set from the
  // development settings at InitGenerator).
  float DEBUG_LethalHitAfter = -1;

  // Takes the car and the director from the race engine.
  void InitGenerator() override;
  // Asks the dispenser for the boss jeep and starts it at the player's position.
  void StartGenerator() override;
  // Lays at most 20 arched coins ahead of the player, up to the finish mark's z - 50.
  void StopGenerator() override;

 protected:
  // The development race's lethal hit, once its time has come.
  void onUpdate() override;
};
