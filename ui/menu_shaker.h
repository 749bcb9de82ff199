#pragma once
// Shakes a node: every `frequency` seconds its local position (and rotation) become the
// remembered ones plus a fresh random offset within the authored ranges; endlessly, or for
// `shakeDuration` seconds after which the remembered pose returns. Steps itself each frame by
// the menu frame step. Draws from the global random generator.
#include <cstdint>
#include <utility>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clMenuShaker : public vr::Behaviour {
  VR_TYPE(clMenuShaker, vr::Behaviour)

 public:
  enum class eShakeMode : int32_t { ENDLESS = 0, COUNT = 1 };
  enum class eShakeState : int32_t { SHAKING = 0, IDLE = 1 };

  static void declare(vr::TypeBuilder<clMenuShaker>& t);

  eShakeMode shakeMode = eShakeMode::ENDLESS;
  eShakeState currentState = eShakeState::IDLE;
  vr::NodeRef target;  // the own node when not authored
  bool autoStart = false;
  float shakeDuration = 1;  // seconds of a COUNT shake
  float frequency = 0.1f;   // seconds between two new offsets
  bool doTranslation = true;
  float xRange = 0, yRange = 0, zRange = 0;
  bool doRotation = false;
  float rotRangeX = 0, rotRangeY = 0, rotRangeZ = 0;  // degrees

  // Shakes again from now with the pose remembered before the first frame.
  void StartShaking();
  // Back to the remembered pose, idle.
  void StopShaking();

 protected:
  // Remembers the target's local pose; shakes at once with autoStart.
  void onStart() override;
  void onUpdate() override;

 private:
  void mRestore();

  float elapsedTime = 0;
  float shakeDurationElapsedTime = 0;
  vr::Vec3 originalLocalPosition;
  vr::Vec3 originalLocalRotation;  // Euler degrees
};

namespace vr {
template <>
struct EnumNames<clMenuShaker::eShakeMode> {
  static constexpr std::pair<const char*, int> names[] = {{"ENDLESS", 0}, {"COUNT", 1}};
};
template <>
struct EnumNames<clMenuShaker::eShakeState> {
  static constexpr std::pair<const char*, int> names[] = {{"SHAKING", 0}, {"IDLE", 1}};
};
}  // namespace vr
