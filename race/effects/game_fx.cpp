/*
 * Limits how often race sounds and the screen flash may fire, and passes particle requests on to
 * the effect pool. Sounds and the flash each use a timer that is set when they fire and counted
 * down in onUpdate; a sound asked for too early is dropped, while an early flash waits. The haptic
 * roll calls store their settings on the current instance and do nothing without one. The sound
 * table is static, so its timers are shared beyond a single instance.
 */
#include "race/effects/game_fx.h"

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "race/director/engine.h"
#include "race/effects/effect_pool.h"
#include "services/sound_manager.h"
#include "core/game_defs.h"
#include "core/game_refs.h"

// A row's position is the id that PlayManagedSound takes, so moving a row changes which sound an
// id plays.
std::array<stManagedSound, clGameFx::cMANAGED_SOUND_COUNT> clGameFx::mDefaultManagedSounds() {
  using D = clGameDefs;
  return {{
      {D::cSOUND_COIN, 0.1f, 0},
      {D::cSOUND_COIN_DROP, 0.1f, 0},
      {D::cSOUND_ENEMY_HIT, 0.032f, 0},
      {D::cSOUND_ENEMY_DIES, 0.1f, 0},
      {D::cSOUND_WOOD_DESTROYED, 0.1f, 0},
      {D::cSOUND_METAL_BARREL_IMPACT, 0.1f, 0},
      {D::cSOUND_BULLET_ON_METAL, 0.1f, 0},
      {D::cSOUND_BULLET_ON_WOOD, 0.1f, 0},
      {D::cSOUND_BULLET_ON_BODY, 0.1f, 0},
      {D::cSOUND_THUMP, 0.1f, 0},
      {D::cSOUND_BULLET_ON_METAL_HEAVY, 0.1f, 0},
      {D::cSOUND_ELECTRIC, 0.2f, 0},
      {D::cSOUND_JUNK_DESTROYED, 0.1f, 0},
      {D::cSOUND_BULLET_ON_RAY, 0.25f, 0},
      {D::cSOUND_EXPLOSION_NUCLEAR, 0.25f, 0},
      {D::cSOUND_EXPLOSION_SMALL, 0.25f, 0},
      {D::cSOUND_EXPLOSION_BIG, 0.25f, 0},
      {D::cSOUND_RICOCHET, 0.25f, 0},
      {D::cSOUND_SWORD, 0.25f, 0},
      {D::cSOUND_SHOOT_ARROW, 0.1f, 0},
      {D::cSOUND_BURN, 0.25f, 0},
  }};
}

std::array<stManagedSound, clGameFx::cMANAGED_SOUND_COUNT> clGameFx::managedSoundsArray =
    clGameFx::mDefaultManagedSounds();

void clGameFx::declare(vr::TypeBuilder<clGameFx>&) {}

void clGameFx::onCreate() {
  instance = this;
  screenFlashElapsedTime = 0;
  hapticRollMode = eHapticRollMode::DISABLED;
  screenFlashRequest = false;
}

void clGameFx::onDestroy() {
  // Leaves the registration alone when another instance has taken it over.
  if (instance.get() == this) instance = {};
}

void clGameFx::onUpdate() {
  const float dt = vr::Time::deltaTime();
  if (screenFlashElapsedTime > 0) {
    screenFlashElapsedTime -= dt;
  } else if (screenFlashRequest) {
    // The request is a flag, so several calls during the cooldown lead to one flash after it.
    screenFlashRequest = false;
    mFireParticle(clGameDefs::cPARTICLE_SCREEN_FLASH, {0, 0, 0});
    screenFlashElapsedTime = cSCREEN_FLASH_COOLDOWN;
  }
  // With a cap of 0.25 and steps of 0.1 the timer goes 0.15, 0.05, -0.05, so the sound is free
  // again after the third step.
  for (stManagedSound& s : managedSoundsArray)
    if (s.elapsedTime > 0) s.elapsedTime -= dt;
}

bool clGameFx::mPlayManaged(int32_t id, bool withPitch, float pitch) {
  // The id is an index into the managed table, not a clGameDefs sound constant; the range check
  // keeps a wrong one from reading outside the array.
  if (id < 0 || id >= cMANAGED_SOUND_COUNT) {
    vr::logLine(
        "ERROR: Attempt to play invalid managed sound. Have you supplied a clgameDefs const by mistake? value:" +
        std::to_string(id));
    return false;
  }
  stManagedSound& s = managedSoundsArray[size_t(id)];
  if (s.elapsedTime > 0) return false;
  if (clSoundManager* sm = clGameRefs::pSoundManager.get()) {
    if (withPitch)
      sm->mPlaySound(s.soundID, false, pitch);
    else
      sm->mPlaySound(s.soundID);
  }
  // The timer starts even when there is no sound manager, so the result depends only on the id and
  // the time.
  s.elapsedTime = s.timeCap;
  return true;
}

void clGameFx::PlayManagedSound(int32_t id) { mPlayManaged(id, false, 1); }
void clGameFx::PlayManagedSound(int32_t id, float pitch) { mPlayManaged(id, true, pitch); }

void clGameFx::ScreenFlash() { screenFlashRequest = true; }

void clGameFx::StartHapticRoll(eHapticRollMode mode, float interval, int32_t theCount, ImpactFeedback theIntensity,
                               bool withSound) {
  clGameFx* fx = instance.get();
  if (!fx) return;
  fx->hapticRollMode = mode;
  fx->hapticRollTargetTime = interval;
  fx->hapticRollTargetCount = theCount;
  fx->hapticRollIntensity = theIntensity;
  fx->hapticWithSound = withSound;
  // Both counters go back to zero, so a call during a running roll starts it over with the new
  // settings.
  fx->hapticRollElapsedTime = 0;
  fx->hapticRollCounter = 0;
}

void clGameFx::StopHapticRoll() {
  if (clGameFx* fx = instance.get()) fx->hapticRollMode = eHapticRollMode::DISABLED;
}

void clGameFx::ChangeHapticRollIntensity(ImpactFeedback theIntensity) {
  if (clGameFx* fx = instance.get()) fx->hapticRollIntensity = theIntensity;
}

void clGameFx::mFireParticle(std::string_view aParticle, vr::Vec3 aPosition) { FireParticle(aParticle, aPosition); }

vr::SceneNode* clGameFx::FireParticle(std::string_view aParticle, vr::Vec3 aPosition) {
  clEngine* engine = clEngine::instance();
  // Without an engine the parent is null and the effect is shown as a root. The result is null for
  // an empty name or a missing template.
  return clEffectPool::Fire(aParticle, engine ? &engine->node() : nullptr, aPosition);
}
