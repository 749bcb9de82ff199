#pragma once
// Makes an interface node with a touch area into a button: while a finger or the mouse is on
// it the node grows to 110 % (rollover); a press posts touchDownNotification (and plays the
// click sound), a release on the node posts touchUpNotification. Finger presses that slide off
// send no touch-up; a mouse release clicks the button the pointer was last over. A key or pad
// press (the menu focus, ui/menu_focus.h) clicks it the way the mouse does. Steps itself each
// frame; nothing happens while the button, every button (globalInputEnabled) or a carousel
// grip has the input.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class Camera;
class TouchArea;
template <class T>
class TypeBuilder;
}  // namespace vr
class NameTable;

class clMenuTouchComponent : public vr::Behaviour {
  VR_TYPE(clMenuTouchComponent, vr::Behaviour)

 public:
  enum class RollOverType : int32_t { SCALE = 0, TEXTURE = 1 };

  static inline bool globalInputEnabled = true;  // false: no touch component reacts
  static constexpr const char* HASHTABLE_STR = "dataStr";
  static constexpr const char* HASHTABLE_STR2 = "dataStr2";

  static void declare(vr::TypeBuilder<clMenuTouchComponent>& t);

  bool useGameCamera = false;  // hit-test through the race camera instead of the menu camera
  bool isInputEnabled = true;
  bool rolloverEnabled = true;
  RollOverType rollOverType = RollOverType::SCALE;
  bool touchEventsEnabled = false;  // post messages and play the sound
  std::string touchDownNotification;
  std::string touchUpNotification;
  std::string touchNotificationHash;   // "dataStr" of the messages; empty: no data at all
  std::string touchNotificationHash2;  // "dataStr2"
  bool soundOnTouchDown = true;
  int32_t touchDownSoundID = 0;
  bool debugTouchUp = false;  // desktop: posts the touch-up message once
  bool keyFocus = true;       // the keyboard and pads may focus this button
  bool focusFirst = false;    // holds the focus first when its page appears
  bool answersBack = false;   // Escape and a pad's B (or Start) press it

  // Clicks the button as the mouse does: pressed from the next step on, released the step
  // after, over its own centre. Nothing happens where the mouse could not click it either.
  void mPressByKey();
  // Where a press would land on this button (virtual-screen units): the centre of its touch
  // area through its camera. False when the button is not awake (disabled, hidden, without an
  // area, off screen) or something else lies on top of that point.
  bool mScreenPoint(vr::Vec2& out) const;
  // The button's touch area: its centre in the node's plane and its size there (a circle's
  // diameter); false without an area.
  bool mAreaBounds(vr::Vec2& centre, vr::Vec2& size) const;

  // Enables or disables this button (and its touch area), remembering the previous value.
  void SetInputEnabled(bool state);
  // Back to the value before the last SetInputEnabled (one deep).
  void RestorePreviousInputState();
  // A press is in progress.
  bool IsRollOverStateOn() const { return isRollOverStateOn; }
  vr::Vec2 LastTouchPosition() const { return lastTouchPosition; }

 protected:
  // Takes the camera and the creation-time scale; the touch area follows isInputEnabled.
  void onCreate() override;
  void onUpdate() override;

 private:
  // Whether the point query at world point `p` returns this node's touch area.
  bool mHitsSelf(vr::Vec2 p) const;
  // Whether the screen point hits this node; stores the world point in `world`.
  bool mScreenHit(vr::Vec2 screen, vr::Vec2& world) const;
  void mSyncArea();
  void mPost(const std::string& aName) const;

  vr::Ref<vr::Camera> pCamera;
  vr::Vec3 pOriginalScale{1, 1, 1};
  vr::Vec3 pRolloverScale{1.1f, 1.1f, 1.1f};
  bool previousInputEnableState = true;
  bool isRollOverStateOn = false;
  bool requestWasByMouseClick = false;
  vr::Vec2 lastTouchPosition{-5000, 5000};
  int keyPressSteps = 0;  // steps left of a key press (2: starts next step, 1: held)
};

namespace vr {
template <>
struct EnumNames<clMenuTouchComponent::RollOverType> {
  static constexpr std::pair<const char*, int> names[] = {{"SCALE", 0}, {"TEXTURE", 1}};
};
}  // namespace vr
