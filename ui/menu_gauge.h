#pragma once
// Bar gauges: SetValue(v) clamps v to [0, 1] and scales one axis of the target to
// scaleEmpty + (scaleFull - scaleEmpty) * v (x when horizontal, y when vertical); the other
// axes keep their values. clMenuGauge scales the node of the target's sprite (give the sprite a
// pivot at its left or bottom edge so the bar grows from there); clMenuMeshGauge scales the
// target node itself. Neither steps per frame.
#include <cstdint>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class SpriteRenderer;
template <class T>
class TypeBuilder;
}  // namespace vr

class clMenuGauge : public vr::Behaviour {
  VR_TYPE(clMenuGauge, vr::Behaviour)

 public:
  enum class GAUGE_TYPE : int32_t { HORIZONTAL = 0, VERTICAL = 1 };

  static void declare(vr::TypeBuilder<clMenuGauge>& t);

  vr::NodeRef target;  // the own node when not authored
  GAUGE_TYPE gaugeType = GAUGE_TYPE::HORIZONTAL;
  float value = 0;
  float scaleFull = 1;
  float scaleEmpty = 0;
  bool debugPingPongValue = false;  // no effect

  // Stores v clamped to [0, 1] and scales the sprite's node; without a sprite only stores it.
  void SetValue(float v);

 protected:
  // Takes the target's sprite; logs when there is none.
  void onCreate() override;

 private:
  vr::Ref<vr::SpriteRenderer> sprite;
};

class clMenuMeshGauge : public vr::Behaviour {
  VR_TYPE(clMenuMeshGauge, vr::Behaviour)

 public:
  using GAUGE_TYPE = clMenuGauge::GAUGE_TYPE;

  static void declare(vr::TypeBuilder<clMenuMeshGauge>& t);

  vr::NodeRef target;  // the own node when not authored
  GAUGE_TYPE gaugeType = GAUGE_TYPE::HORIZONTAL;
  float value = 0;
  float scaleFull = 1;
  float scaleEmpty = 0;
  bool debugPingPongValue = false;  // no effect

  // Stores v clamped to [0, 1] and scales the target node; without one only stores it.
  void SetValue(float v);

 protected:
  // Takes the target node; logs when there is none.
  void onCreate() override;

 private:
  vr::NodeRef targetTransform;
};

namespace vr {
template <>
struct EnumNames<clMenuGauge::GAUGE_TYPE> {
  static constexpr std::pair<const char*, int> names[] = {{"HORIZONTAL", 0}, {"VERTICAL", 1}};
};
}  // namespace vr
