/*
 * Adds the types of race/hostile, actors as well as helpers such as the animation relay, health
 * bar and hand placement, to the global type registry; a new one needs its include and add call
 * here.
 */
#include "platform/templates/type_registry.h"
#include "race/hostile/enemy_b.h"
#include "race/hostile/enemy_e.h"
#include "race/hostile/enemy_f.h"
#include "race/hostile/enemy_g.h"
#include "race/hostile/enemy_h.h"
#include "race/hostile/energy_bar.h"
#include "race/hostile/ik_control.h"
#include "race/hostile/sentry.h"
#include "race/register_types.h"

void registerHostileTypes() {
  auto& r = vr::TypeRegistry::global();
  r.add<clEnemy_F>();
  r.add<clEnemy_B>();
  r.add<clEnemy_E>();
  r.add<clEnemy_G>();
  r.add<clEnemy_H>();
  r.add<clEnemy_H_MasterAnimReceiver>();
  r.add<clEnergyBar>();
  r.add<clIkControl>();
  r.add<clSentry>();
}
