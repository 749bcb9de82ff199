#pragma once
// Switches optional objects of a track piece on or off with choices that stay the same for
// every randomizer of the scene and every race at the same player level (drawn anew only when
// the level changes). Acts once, before its first frame, then disables itself.
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clLevelColliderRandomizer : public vr::Behaviour {
  VR_TYPE(clLevelColliderRandomizer, vr::Behaviour)

 public:
  enum class eActivationMode : int32_t { ALL_RANDOM = 0, JUST_ONE = 1, ALL = 2, ALL_BUT_ONE = 3 };

  static constexpr int32_t cRANDOM_ARRAY_LENGTH = 50;

  static void declare(vr::TypeBuilder<clLevelColliderRandomizer>& t);

  eActivationMode mode = eActivationMode::ALL_RANDOM;
  std::vector<vr::NodeRef> objectsToActivate;  // (scene)
  bool randomizeRotation = false;
  vr::Vec3 rotationRange{0, 360, 0};

  // ---- class-wide: the level's choices ----
  static inline int32_t currentLevel = -1;
  static inline std::array<bool, cRANDOM_ARRAY_LENGTH> randomArray{};
  static inline int32_t randomPickedOutIndex = 0;

  // Applies the mode to the objects for the player's level `aLevel` (what the first frame
  // does with the profile's level), then disables the randomizer.
  void mApply(int32_t aLevel);
  // Forgets the stored level (tests, a new process state).
  static void mResetStatics();

 protected:
  void onStart() override;
};

namespace vr {
template <>
struct EnumNames<clLevelColliderRandomizer::eActivationMode> {
  static constexpr std::pair<const char*, int> names[] = {
      {"ALL_RANDOM", 0}, {"JUST_ONE", 1}, {"ALL", 2}, {"ALL_BUT_ONE", 3}};
};
}  // namespace vr
