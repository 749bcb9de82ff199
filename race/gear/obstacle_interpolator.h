#pragma once
// A node mover: carries its node along a list of pivot nodes, one leg (pivot to pivot) every
// 1 / moveSpeed seconds at the race's time scale, placing it at the blend of the two pivots'
// local positions (so the pivots belong beside the moving node, under the same parent). At the
// end of the list it walks back when isMoveBackForth, else starts over from the first leg.
#include <cstdint>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clObstacleInterpolator : public vr::Behaviour {
  VR_TYPE(clObstacleInterpolator, vr::Behaviour)

 public:
  bool isMover = false;                     // (scene)
  bool isMoveBackForth = false;             // (scene)
  float moveSpeed = 1;                      // (scene) legs per second at a time scale of 1
  std::vector<vr::NodeRef> moveNodeArray;   // (scene) the pivots, at least two
  float moveInterpolationValue = 0;         // blend along the current leg, 0 to 1
  int32_t moveCurrentIndex = 0;             // the leg's start pivot
  int32_t moveTargetIndex = 1;              // the leg's end pivot
  int32_t moveNodeDirection = 1;            // +1 forward along the list, -1 back

  static void declare(vr::TypeBuilder<clObstacleInterpolator>& t);

 protected:
  // A mover with fewer than two pivots is logged and disables itself; else the first leg.
  void onStart() override;
  void onUpdate() override;

 private:
  // Moves on to the leg after the current one.
  void mNextLeg();
};
