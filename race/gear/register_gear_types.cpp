/*
 * Adds the gear types to the global type registry, clWeaponBase ahead of the kinds derived from
 * it. That class is abstract (UpdateFireRateToIdleManager is pure), so no gun can be an instance
 * of the base itself.
 */
#include "platform/templates/type_registry.h"
#include "race/gear/buoyancy.h"
#include "race/gear/car_gun_mount.h"
#include "race/gear/evil_guy.h"
#include "race/gear/inventory.h"
#include "race/gear/obstacle_interpolator.h"
#include "race/gear/weapon.h"
#include "race/gear/weapon_auto_aim.h"
#include "race/gear/weapon_base.h"
#include "race/gear/weapon_directional.h"
#include "race/register_types.h"

void registerGearTypes() {
  auto& r = vr::TypeRegistry::global();
  r.add<clWeaponBase>();
  r.add<clWeapon>();
  r.add<clWeaponAutoAim>();
  r.add<clWeaponDirectional>();
  r.add<clInventory>();
  r.add<clEvilGuy>();
  r.add<clBuoyancy>();
  r.add<clObstacleInterpolator>();
  r.add<clCarGunMount>();
}
