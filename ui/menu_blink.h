#pragma once
// Blinks a sprite, a text label or a mesh: its renderer is switched on and off every
// `frequency` seconds, forever or for a count of toggles that ends on the mode's end
// visibility. Steps itself each frame by the menu frame step.
#include <cstdint>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class MeshRenderer;
class SpriteRenderer;
class TextLabel;
template <class T>
class TypeBuilder;
}  // namespace vr

class clMenuBlink : public vr::Behaviour {
  VR_TYPE(clMenuBlink, vr::Behaviour)

 public:
  enum class eBlinkMode : int32_t {
    ENDLESS_START_ACTIVE = 0,
    ENDLESS_START_INACTIVE = 1,
    COUNT_START_ACTIVE_END_ACTIVE = 2,
    COUNT_START_ACTIVE_END_INACTIVE = 3,
    COUNT_START_INACTIVE_END_ACTIVE = 4,
    COUNT_START_INACTIVE_END_INACTIVE = 5
  };
  enum class eBlinkState : int32_t { BLINKING = 0, IDLE = 1 };
  enum class eTargetType : int32_t { SPRITE_RENDERER = 0, TEXT_MESH = 1, MESH = 2, RICH_TEXT = 3 };

  static void declare(vr::TypeBuilder<clMenuBlink>& t);

  eBlinkMode blinkMode = eBlinkMode::ENDLESS_START_ACTIVE;
  eBlinkState currentState = eBlinkState::IDLE;
  eTargetType targetType = eTargetType::SPRITE_RENDERER;
  vr::Ref<vr::SpriteRenderer> srTarget;  // the own node's sprite when not authored
  vr::Ref<vr::TextLabel> textMeshTarget;  // the own node's label when not authored
  vr::Ref<vr::MeshRenderer> meshTarget;  // the own node's mesh when not authored
  vr::Ref<vr::TextLabel> richTextTarget;  // rich text is drawn by a text label here too
  int32_t targetBlinkCount = 5;
  float frequency = 1;  // seconds between two visibility toggles
  bool autoStart = false;
  bool isShowing = false;

  // Starts again from the mode's start visibility, blinking.
  void Blink();
  int32_t blinkCountForTests() const { return blinkCount; }

 protected:
  // Finds the renderer (logged when there is none) and sets the start visibility.
  void onStart() override;
  void onUpdate() override;

 private:
  void mReset();
  void mShow(bool on);

  vr::Ref<vr::Component> renderer;  // whichever drawn component the target type names
  float elapsedTime = 0;
  int32_t blinkCount = 0;
};

namespace vr {
template <>
struct EnumNames<clMenuBlink::eBlinkMode> {
  static constexpr std::pair<const char*, int> names[] = {{"ENDLESS_START_ACTIVE", 0},
                                                          {"ENDLESS_START_INACTIVE", 1},
                                                          {"COUNT_START_ACTIVE_END_ACTIVE", 2},
                                                          {"COUNT_START_ACTIVE_END_INACTIVE", 3},
                                                          {"COUNT_START_INACTIVE_END_ACTIVE", 4},
                                                          {"COUNT_START_INACTIVE_END_INACTIVE", 5}};
};
template <>
struct EnumNames<clMenuBlink::eBlinkState> {
  static constexpr std::pair<const char*, int> names[] = {{"BLINKING", 0}, {"IDLE", 1}};
};
template <>
struct EnumNames<clMenuBlink::eTargetType> {
  static constexpr std::pair<const char*, int> names[] = {
      {"SPRITE_RENDERER", 0}, {"TEXT_MESH", 1}, {"MESH", 2}, {"RICH_TEXT", 3}};
};
}  // namespace vr
