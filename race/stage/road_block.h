#pragma once
// One block of the scrolling road ring: slides towards -z while scrolling and, once it has
// passed far enough behind, jumps back to the front with a freshly chosen side prop. Stepped
// by the road manager (Process), never by itself.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clRoadBlock : public vr::Behaviour {
  VR_TYPE(clRoadBlock, vr::Behaviour)

 public:
  enum class eRoadBlockState : int32_t { IDLE = 0, SCROLLING = 1 };

  static void declare(vr::TypeBuilder<clRoadBlock>& t);

  std::vector<vr::NodeRef> sidePropsArray;  // (scene) alternative side decorations
  vr::NodeRef pTransform;                   // its node, taken at creation
  int32_t id = 0;                           // index in the ring
  eRoadBlockState currentState = eRoadBlockState::IDLE;

  // Hides every prop, then (unless the manager's noPropsMode) shows one drawn uniformly.
  void Randomize();
  // One step: moves while scrolling, wraps behind the death line to the birth line keeping
  // the overshoot, keeps the manager's bookkeeping of the block ahead of the viewpoint.
  void Process();
  void StartScrolling() { currentState = eRoadBlockState::SCROLLING; }
  void StopScrolling() { currentState = eRoadBlockState::IDLE; }

 protected:
  void onCreate() override;
  void onStart() override;
};

namespace vr {
template <>
struct EnumNames<clRoadBlock::eRoadBlockState> {
  static constexpr std::pair<const char*, int> names[] = {{"IDLE", 0}, {"SCROLLING", 1}};
};
}  // namespace vr
