#pragma once
// A figure standing by the track with a help balloon: it idles for a second, retreats for two,
// then is gone (its node hidden). Its animator's integer "pAnim" (1 idle, 2 retreat) is
// raised as the trigger "pAnim" followed by the value ("pAnim1", "pAnim2"), since the animator
// plays clips by trigger.
#include <cstdint>
#include <string>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

namespace vr {
class Animator;
}

class clEvilGuy : public vr::Behaviour {
  VR_TYPE(clEvilGuy, vr::Behaviour)

 public:
  enum class eState : int32_t { WAIT_RETREAT = 0, RETREAT = 1, DEAD = 333 };

  static constexpr const char* cANIM_PARAM = "pAnim";
  static constexpr int32_t cANIM_IDLE = 1;
  static constexpr int32_t cANIM_RETREAT = 2;
  static constexpr float cWAIT_TIME = 1.0f;     // idle before retreating
  static constexpr float cRETREAT_TIME = 2.0f;  // retreating before it is gone

  eState currentState = eState::WAIT_RETREAT;
  vr::NodeRef helpBallon;           // (scene)
  vr::Ref<vr::Animator> animator;   // (scene)
  float elapsedTime = 0;
  int32_t animParam = 0;            // the last value given to "pAnim"

  static void declare(vr::TypeBuilder<clEvilGuy>& t);

  // Sets "pAnim": remembers the value and raises its trigger.
  void mSetAnimParam(int32_t aValue);
  // The trigger that stands for "pAnim" = aValue.
  static std::string mAnimTrigger(int32_t aValue);

 protected:
  // Timer 0, idling.
  void onStart() override;
  // Timers by the frame time.
  void onUpdate() override;
};

namespace vr {
template <>
struct EnumNames<clEvilGuy::eState> {
  static constexpr std::pair<const char*, int> names[] = {{"WAIT_RETREAT", 0}, {"RETREAT", 1}, {"DEAD", 333}};
};
}  // namespace vr
