#pragma once
// The single front door through which the race takes actors from the pool: hands out a free
// instance of a type (Init, counted), counts the live ones and, when the race ends, sends
// every instance in use under the track. Lives on the race engine's node.
#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clEnemyFactory;
class clMaestro;

class clEnemyDispenser : public vr::Behaviour {
  VR_TYPE(clEnemyDispenser, vr::Behaviour)

 public:
  static constexpr int32_t STATE_IDLE = 0;
  static constexpr int32_t STATE_ACTIVE = 1;
  static constexpr int32_t STATE_GAME_OVER = 2;
  static constexpr int32_t STATE_WAVE_HALT = 3;

  int32_t currentState = STATE_IDLE;
  int32_t enemyCount = 0;      // handed out and not yet killed
  bool waveIsCleared = false;  // halted and nothing handed out is alive
  vr::Ref<clEnemyFactory> enemyFactory;
  vr::Ref<clMaestro> maestro;

  static void declare(vr::TypeBuilder<clEnemyDispenser>& t);

  // Race engine's first frame, after the pool, the car and the race director: takes the pool
  // and the director from the race engine; count 0.
  void Init();
  // Pool index of a freshly initialised instance of the type, or -1 when none is free. The
  // caller then calls its StartEnemy.
  int32_t SpawnEnemy(int32_t requestedType);
  // From an actor's Kill: one fewer alive (a count below zero is logged and kept).
  void NotifyEnemyHasBeenKilled(int32_t enemyIndex);
  // Each running race frame: sets waveIsCleared once halted with nothing alive.
  void Process();
  void Halt() { currentState = STATE_WAVE_HALT; }
  void Finish() { currentState = STATE_GAME_OVER; }
  // GoUnder() on every instance in use, in pool order; right after the race ends.
  void SendEnemiesUnder();

  // The pool: the held one, else the race engine's.
  clEnemyFactory* mFactory();
};
