#pragma once
// Fades the colour of a sprite or a text label between a faded-out and a faded-in colour along
// an interpolator: once, back and forth endlessly, or there and back once. Without lerpRgb only
// alpha moves (red, green and blue stay the faded-in ones). Steps itself each frame by the
// menu frame step (0.016 s while paused).
#include <cstdint>
#include <utility>

#include "platform/math/color.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"
#include "core/interpolator.h"

namespace vr {
class SpriteRenderer;
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr

class clMenuColorFader : public vr::Behaviour {
  VR_TYPE(clMenuColorFader, vr::Behaviour)

 public:
  enum class STATE : int32_t { STATE_FADE_IN = 0, STATE_IDLE = 1, STATE_FADE_OUT = 2 };
  enum class STYLE : int32_t { STYLE_DEFAULT = 0, STYLE_LOOP = 1, STYLE_LOOP_ONCE = 2 };

  static void declare(vr::TypeBuilder<clMenuColorFader>& t);

  STATE initialState = STATE::STATE_FADE_IN;
  STYLE style = STYLE::STYLE_DEFAULT;
  STATE currentState = STATE::STATE_FADE_IN;
  STATE previousState = STATE::STATE_FADE_IN;  // direction of the last finished fade
  vr::Ref<vr::SpriteRenderer> fadeSprite;     // the own node's sprite when not authored
  vr::Ref<vr::TextLabel> textObject;          // the own node's label when there is no sprite
  vr::Rgba fadedOutColor{1, 1, 1, 0};
  vr::Rgba fadedInColor{1, 1, 1, 1};
  bool lerpRgb = false;
  float interpolationTime = 1;  // seconds of one fade (> 0)
  bool DEBUG_FADE_OUT_REQUEST = false, DEBUG_FADE_IN_REQUEST = false;

  // Restarts the interpolator towards fadedInColor / fadedOutColor (loopCount reset unless
  // bypassed).
  void FadeIn(bool bypassLoopCountReset);
  void FadeOut(bool bypassLoopCountReset);
  // Writes the colour at once and records it as the last direction; the state is kept.
  void SetFadedIn();
  void SetFadedOut();
  // Not looping endlessly and in STATE_IDLE.
  bool IsIdle() const { return style != STYLE::STYLE_LOOP && currentState == STATE::STATE_IDLE; }
  // New fade time (no delays) for the next fades.
  void UpdateInterpolationTime(float t);

 protected:
  // Finds the target, builds the interpolator and writes the start colour.
  void onCreate() override;
  void onUpdate() override;

 private:
  void mWrite(vr::Rgba c);

  clInterpolator interpolator{1, 0, 0};
  int32_t loopCount = 0;
  bool targetIsSprite = true;
};

namespace vr {
template <>
struct EnumNames<clMenuColorFader::STATE> {
  static constexpr std::pair<const char*, int> names[] = {
      {"STATE_FADE_IN", 0}, {"STATE_IDLE", 1}, {"STATE_FADE_OUT", 2}};
};
template <>
struct EnumNames<clMenuColorFader::STYLE> {
  static constexpr std::pair<const char*, int> names[] = {
      {"STYLE_DEFAULT", 0}, {"STYLE_LOOP", 1}, {"STYLE_LOOP_ONCE", 2}};
};
}  // namespace vr
