#pragma once
// One gold trail of the in-race overlay: a node with a trail renderer that flies from a start
// point to a target along an interpolator, rests there, then hides. The interface keeps a pool
// of them and takes a free one (IDLE or DONE) per request. Points are in the overlay's space
// (the menu camera's world). Steps itself each frame by the frame time.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/render/gradient.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"
#include "core/interpolator.h"

namespace vr {
class TrailRenderer;
template <class T>
class TypeBuilder;
}  // namespace vr
class clInterface;

class clGoToReload : public vr::Behaviour {
  VR_TYPE(clGoToReload, vr::Behaviour)

 public:
  static constexpr int32_t cGRADIENT_GOLD = 0;
  static constexpr int32_t cGRADIENT_HEALTH = 1;
  static constexpr int32_t cGRADIENT_WHITE = 2;
  enum class eState : int32_t { IDLE = 0, TRAVEL = 1, ARRIVED = 2, DONE = 3 };
  // Where a finished trail is parked, out of every camera's view.
  static inline const vr::Vec3 cPARK_POSITION{5000, 0, 0};

  static void declare(vr::TypeBuilder<clGoToReload>& t);

  vr::Ref<clInterface> theInterface;
  vr::Ref<vr::TrailRenderer> trail;  // (scene)
  vr::Vec3 target;
  float timeToTarget = 0;
  float endStayDelay = 0;
  bool hideWhenDone = true;
  eState currentState = eState::IDLE;
  std::vector<vr::Gradient> colors;  // (scene) index = gradient constant
  vr::Vec3 startPos;
  bool hasEnabledTime = false;

  // Jumps to startPos_ and travels to target_ in timeToTarget_ seconds after startDelay_, then
  // rests endStayDelay_ seconds. A valid gradientIndex picks the trail's colours from `colors`.
  void GoToTarget(vr::Vec3 startPos_, vr::Vec3 target_, float timeToTarget_, float startDelay_, float endStayDelay_,
                  int32_t gradientIndex);
  // IDLE or DONE: free for a new request.
  bool IsAvailable() const { return currentState == eState::IDLE || currentState == eState::DONE; }
  // Puts the node at a world point.
  void SetAtPos(vr::Vec3 p);

  // A race-world point as the point of the overlay's space that shows on the same spot of the
  // screen: through the race camera to the screen, back through the menu camera at the same
  // screen depth. The point itself when a camera is missing.
  static vr::Vec3 GetMenuCameraPositionFromGameWorldPosition(vr::Vec3 worldPos);

 protected:
  // Takes the interpolator (1 s, no delays, unscaled); trail time 0, IDLE.
  void onCreate() override;
  void onUpdate() override;

 private:
  clInterpolator interpolator{1, 0, 0, false};
};

namespace vr {
template <>
struct EnumNames<clGoToReload::eState> {
  static constexpr std::pair<const char*, int> names[] = {{"IDLE", 0}, {"TRAVEL", 1}, {"ARRIVED", 2}, {"DONE", 3}};
};
}  // namespace vr
