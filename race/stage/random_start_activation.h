#pragma once
// Switches optional objects on or off with fresh draws every time its object starts. Acts once,
// before its first frame, then disables itself.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clRandomStartActivation : public vr::Behaviour {
  VR_TYPE(clRandomStartActivation, vr::Behaviour)

 public:
  enum class eActivationMode : int32_t {
    ALL_RANDOM = 0,
    JUST_ONE = 1,
    ALL = 2,
    ALL_BUT_ONE = 3,
    JUST_ONE_OR_NONE = 4,
    ALL_RANDOM_MAX_CAP = 5,
  };

  static void declare(vr::TypeBuilder<clRandomStartActivation>& t);

  eActivationMode mode = eActivationMode::ALL_RANDOM;
  std::vector<vr::NodeRef> objectsToActivate;  // (scene)
  bool randomizeRotation = false;
  vr::Vec3 rotationRange{0, 360, 0};
  int32_t maxCap = 3;  // ALL_RANDOM_MAX_CAP: most objects shown

  // Applies the mode (what the first frame does), then disables the behaviour.
  void mApply();

 protected:
  void onStart() override;
};

namespace vr {
template <>
struct EnumNames<clRandomStartActivation::eActivationMode> {
  static constexpr std::pair<const char*, int> names[] = {{"ALL_RANDOM", 0},  {"JUST_ONE", 1},
                                                          {"ALL", 2},         {"ALL_BUT_ONE", 3},
                                                          {"JUST_ONE_OR_NONE", 4}, {"ALL_RANDOM_MAX_CAP", 5}};
};
}  // namespace vr
