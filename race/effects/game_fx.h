#pragma once
// The game-wide effects hub, one per game scene ("Game/GameFx"): rate-limited ("managed")
// sound effects, a screen flash and the record of a haptic roll. The static entry points act
// on the hub registered at creation; without one they do nothing. Steps itself each frame by
// the frame time: the flash cool-down first, then every sound's cap.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"
#include "services/ios_tools.h"

namespace vr {
template <class T>
class TypeBuilder;
}

// A sound that plays at most once per timeCap seconds.
struct stManagedSound {
  int32_t soundID = 0;    // sound-effect id of the sound manager
  float timeCap = 0;      // seconds during which the sound is not played again
  float elapsedTime = 0;  // seconds left of the current cap
  stManagedSound() = default;
  stManagedSound(int32_t soundID_, float timeCap_, float elapsedTime_)
      : soundID(soundID_), timeCap(timeCap_), elapsedTime(elapsedTime_) {}
};

class clGameFx : public vr::Behaviour {
  VR_TYPE(clGameFx, vr::Behaviour)

 public:
  enum class eHapticRollMode : int32_t { DISABLED = -1, ENDLESS = 0, TARGET_COUNT = 1 };
  using ImpactFeedback = clIOSTools::ImpactFeedback;

  static constexpr int32_t cMANAGED_SOUND_COIN = 0;
  static constexpr int32_t cMANAGED_SOUND_COIN_DROP = 1;
  static constexpr int32_t cMANAGED_SOUND_ENEMY_HIT = 2;
  static constexpr int32_t cMANAGED_SOUND_ENEMY_DIES = 3;
  static constexpr int32_t cMANAGED_SOUND_WOOD_DESTROYED = 4;
  static constexpr int32_t cMANAGED_SOUND_METAL_BARREL_IMPACT = 5;
  static constexpr int32_t cMANAGED_SOUND_BULLET_ON_METAL = 6;
  static constexpr int32_t cMANAGED_SOUND_BULLET_ON_WOOD = 7;
  static constexpr int32_t cMANAGED_SOUND_BULLET_ON_BODY = 8;
  static constexpr int32_t cMANAGED_SOUND_THUMP = 9;
  static constexpr int32_t cMANAGED_SOUND_BULLET_ON_METAL_HEAVY = 10;
  static constexpr int32_t cMANAGED_SOUND_ELECTRIC = 11;
  static constexpr int32_t cMANAGED_SOUND_JUNK_DESTROYED = 12;
  static constexpr int32_t cMANAGED_SOUND_BULLET_ON_RAY = 13;
  static constexpr int32_t cMANAGED_SOUND_EXPLOSION_NUCLEAR = 14;
  static constexpr int32_t cMANAGED_SOUND_EXPLOSION_SMALL = 15;
  static constexpr int32_t cMANAGED_SOUND_EXPLOSION_BIG = 16;
  static constexpr int32_t cMANAGED_SOUND_RICOCHET = 17;
  static constexpr int32_t cMANAGED_SOUND_SWORD = 18;
  static constexpr int32_t cMANAGED_SOUND_SHOOT_ARROW = 19;
  static constexpr int32_t cMANAGED_SOUND_BURN = 20;
  static constexpr int32_t cMANAGED_SOUND_COUNT = 21;

  // Seconds between two screen flashes.
  static constexpr float cSCREEN_FLASH_COOLDOWN = 0.15f;

  static void declare(vr::TypeBuilder<clGameFx>& t);

  // ---- fields ----
  eHapticRollMode hapticRollMode = eHapticRollMode::DISABLED;
  float hapticRollElapsedTime = 0;
  float hapticRollTargetTime = 0;  // interval between two pulses
  int32_t hapticRollCounter = 0;
  int32_t hapticRollTargetCount = 0;
  bool hapticWithSound = false;
  ImpactFeedback hapticRollIntensity = ImpactFeedback::Light;
  float screenFlashElapsedTime = 0;

  static inline vr::Ref<clGameFx> instance;
  static inline bool screenFlashRequest = false;
  // The table of managed sounds, indexed by the cMANAGED_SOUND_ constants.
  static std::array<stManagedSound, cMANAGED_SOUND_COUNT> managedSoundsArray;
  // The table with its construction values (every cap elapsed).
  static std::array<stManagedSound, cMANAGED_SOUND_COUNT> mDefaultManagedSounds();

  // ---- static entry points ----
  // Plays the managed sound unless its cap is still running; a bad index is logged.
  static void PlayManagedSound(int32_t managedSoundID);
  // The same, played without loop at `pitch`.
  static void PlayManagedSound(int32_t managedSoundID, float pitch);
  // Requests a flash; at most one starts per cSCREEN_FLASH_COOLDOWN.
  static void ScreenFlash();
  // Records a haptic roll (this build plays no pulses from it).
  static void StartHapticRoll(eHapticRollMode mode, float interval, int32_t theCount, ImpactFeedback theIntensity,
                              bool withSound);
  static void StopHapticRoll();
  static void ChangeHapticRollIntensity(ImpactFeedback theIntensity);

  // Shows "Particles/PAR_" + aParticle under the race engine's node (a root when there is no
  // engine) at world aPosition, named after the effect, from the race's effect pool when it
  // has the kind. A missing template does nothing.
  void mFireParticle(std::string_view aParticle, vr::Vec3 aPosition);
  // The firing rule, shared by everything that fires particles; the clone or null.
  static vr::SceneNode* FireParticle(std::string_view aParticle, vr::Vec3 aPosition);

 protected:
  // Registers as instance and clears any old flash request.
  void onCreate() override;
  void onUpdate() override;
  void onDestroy() override;

 private:
  static bool mPlayManaged(int32_t managedSoundID, bool withPitch, float pitch);
};

namespace vr {
template <>
struct EnumNames<clGameFx::eHapticRollMode> {
  static constexpr std::pair<const char*, int> names[] = {{"DISABLED", -1}, {"ENDLESS", 0}, {"TARGET_COUNT", 1}};
};
}  // namespace vr
