#pragma once
// A timed trigger: after a start delay and a fuse delay it runs its actions (emit particles,
// start a scaler's scale-in pop), once and then dies and disables itself, or again and again
// with a loop delay and an optional random part. Steps itself each frame by the menu frame
// step; SetPause freezes it in any state.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class ParticleSystem;
template <class T>
class TypeBuilder;
}  // namespace vr
class clMenuScaler;

class clMenuFuse : public vr::Behaviour {
  VR_TYPE(clMenuFuse, vr::Behaviour)

 public:
  enum class eACTION : int32_t { EMIT_PARTICLE = 0, SCALE_IN_TRIGGER = 1 };
  enum class eSTATE : int32_t { STATE_DELAY = 0, STATE_FUSE_BURN = 1, STATE_DEAD = 333 };

  static void declare(vr::TypeBuilder<clMenuFuse>& t);

  vr::Ref<vr::ParticleSystem> particle;
  int32_t emmitCount = 1;
  vr::Ref<clMenuScaler> scalerComponent;
  std::vector<eACTION> fuseAction;
  float startDelay = 0;
  float fuseDelay = 1;
  float loopDelay = 1;
  float randomDelayRange = 0;  // 0: no random part
  bool loop = false;
  eSTATE currentState = eSTATE::STATE_DELAY;
  bool isPaused = false;
  float elapsedTime = 0;
  float targetTime = 0;

  // Runs the actions in list order.
  void ExecuteAction();
  void SetPause(bool aPaused) { isPaused = aPaused; }

 protected:
  // Checks the list, picks the first state; with no delays runs the actions at once.
  void onStart() override;
  void onUpdate() override;

 private:
  // After the actions ran: dead and disabled, or the next delay of the loop.
  void mAfterActions();
  float mLoopDelay() const;
};

namespace vr {
template <>
struct EnumNames<clMenuFuse::eACTION> {
  static constexpr std::pair<const char*, int> names[] = {{"EMIT_PARTICLE", 0}, {"SCALE_IN_TRIGGER", 1}};
};
template <>
struct EnumNames<clMenuFuse::eSTATE> {
  static constexpr std::pair<const char*, int> names[] = {
      {"STATE_DELAY", 0}, {"STATE_FUSE_BURN", 1}, {"STATE_DEAD", 333}};
};
}  // namespace vr
