#pragma once
// Scales a node between a scaled-out and a scaled-in size along an interpolator: once, back
// and forth endlessly, there and back once, or as an overshooting pulse that returns to where
// it started. Steps itself each frame by the menu frame step (0.016 s while paused).
#include <cstdint>
#include <utility>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"
#include "core/interpolator.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clMenuScaler : public vr::Behaviour {
  VR_TYPE(clMenuScaler, vr::Behaviour)

 public:
  // The last two states carry no behaviour.
  enum class STATE : int32_t {
    STATE_SCALE_IN = 0,
    STATE_IDLE = 1,
    STATE_SCALE_OUT = 2,
    STATE_OVERSHOT_IN = 3,
    STATE_OVERSHOT_OUT = 4
  };
  enum class STYLE : int32_t { STYLE_DEFAULT = 0, STYLE_LOOP = 1, STYLE_LOOP_ONCE = 2, STYLE_OVERSHOT = 3 };

  static void declare(vr::TypeBuilder<clMenuScaler>& t);

  STATE initialState = STATE::STATE_IDLE;
  STYLE style = STYLE::STYLE_DEFAULT;
  STATE currentState = STATE::STATE_IDLE;
  vr::NodeRef scaleSprite;              // the node scaled; the own node when not authored
  vr::Vec3 scaledOutScale{0, 0, 0};
  vr::Vec3 scaledInScale{1, 1, 1};
  float overshot = 0;                   // added to every axis of scaledInScale for the overshoot
  bool proportionalOvershotTime = false;
  float interpolationTime = 1;          // seconds of one leg (> 0)
  float interpolationLoopDelay = 0;     // pause before each leg
  bool DEBUG_SCALE_OUT_REQUEST = false, DEBUG_SCALE_IN_REQUEST = false;

  // Starts a leg towards scaledInScale (loopCount reset unless bypassed).
  void ScaleIn(bool bypassLoopCountReset);
  // Starts a leg towards scaledOutScale (overshot style: the pulse above scaledInScale).
  void ScaleOut(bool bypassLoopCountReset);
  // Sets the scale at once; idle.
  void SetScaledIn();
  void SetScaledOut();
  // Not looping endlessly and in STATE_IDLE.
  bool IsIdle() const { return style != STYLE::STYLE_LOOP && currentState == STATE::STATE_IDLE; }

  int32_t loopCountForTests() const { return loopCount; }

 protected:
  void onCreate() override;
  void onUpdate() override;

 private:
  vr::SceneNode* target() const;
  void mSetScale(vr::Vec3 s);

  clInterpolator interpolator{1, 0, 0};
  int32_t loopCount = 0;
};

namespace vr {
template <>
struct EnumNames<clMenuScaler::STATE> {
  static constexpr std::pair<const char*, int> names[] = {{"STATE_SCALE_IN", 0},
                                                          {"STATE_IDLE", 1},
                                                          {"STATE_SCALE_OUT", 2},
                                                          {"STATE_OVERSHOT_IN", 3},
                                                          {"STATE_OVERSHOT_OUT", 4}};
};
template <>
struct EnumNames<clMenuScaler::STYLE> {
  static constexpr std::pair<const char*, int> names[] = {
      {"STYLE_DEFAULT", 0}, {"STYLE_LOOP", 1}, {"STYLE_LOOP_ONCE", 2}, {"STYLE_OVERSHOT", 3}};
};
}  // namespace vr
