// The car's health: what the HEALTH upgrade buys. An explode contact takes cEXPLODE_DAMAGE (all
// of the health without upgrades), a hostile shot its own damage; at none left the car is
// destroyed and the race lost through the usual loss.
#include <string>

#include "platform/base/log.h"
#include "progress/idle_manager.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/effects/game_fx.h"
#include "services/ios_tools.h"
#include "core/game_defs.h"
#include "core/game_refs.h"

void clJumper::UpdateMaxHealthToIdleManager() {
  const clIdleManager* idle = clIdleManager::GetInstance();
  maxHealth = cBASE_HEALTH * (idle ? idle->GetHealthMultiplierForCurrentLevel() : 1.f);
}

bool clJumper::TakeDamage(float damageVal) {
  if (isInvincible || willDie || !(damageVal > 0)) return false;
  health -= damageVal;
  if (health > 0) return false;
  health = 0;
  return true;
}

void clJumper::NotifyEnemyOfContact_Explode() {
  if (isInvincible || willDie) return;
  if (TakeDamage(cEXPLODE_DAMAGE)) {
    TerminateThePlayerAndGameOver();
    return;
  }
  // Survived on the HEALTH upgrade: the hit still shows.
  if (clMainCamera* cam = clGameRefs::pMainCamera.script()) cam->Shake(0.35f, 0.3f);
  clIOSTools::Impact(clIOSTools::ImpactFeedback::Heavy);
  clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_BULLET_ON_BODY);
}

void clJumper::NotifyShotHit(float damageVal) {
  if (isInvincible || willDie) return;
  const bool destroyed = TakeDamage(damageVal);
  clGameFx::FireParticle(clGameDefs::cPARTICLE_PLAYER_EXPLODE, node().position() + vr::Vec3{0, 0.8f, 0});
  if (destroyed) {
    vr::logLine("clJumper: destroyed by a shot");
    TerminateThePlayerAndGameOver();
    return;
  }
  vr::logLine("clJumper: hit by a shot; health " + std::to_string(health) + " of " + std::to_string(maxHealth));
  if (clMainCamera* cam = clGameRefs::pMainCamera.script()) cam->Shake(0.2f, 0.2f);
  clIOSTools::Impact(clIOSTools::ImpactFeedback::Midium);
  clGameFx::PlayManagedSound(clGameFx::cMANAGED_SOUND_BULLET_ON_BODY);
}
