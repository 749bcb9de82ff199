#pragma once
// A lagging line trail drawn behind a node on its line renderer: point 0 sits on the node and
// each later point follows the one before it (moved first in the same frame), at `offset`
// along one of the node's axes, through a critically damped spring with smoothing time
// `lagTime`. Steps itself each frame by the frame time.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
class LineRenderer;
template <class T>
class TypeBuilder;
}  // namespace vr

class clManualTrail : public vr::Behaviour {
  VR_TYPE(clManualTrail, vr::Behaviour)

 public:
  enum class LocalDirections : int32_t { XAxis = 0, YAxis = 1, ZAxis = 2 };

  static void declare(vr::TypeBuilder<clManualTrail>& t);

  int32_t trailResolution = 10;  // number of points
  vr::Ref<vr::LineRenderer> lineRenderer;
  std::vector<vr::Vec3> lineSegmentPositions;
  std::vector<vr::Vec3> lineSegmentVelocities;
  float offset = 0.1f;  // spacing of the points
  vr::Vec3 facingDirection;
  LocalDirections localDirectionToUse = LocalDirections::ZAxis;
  float lagTime = 0.05f;  // smoothing time of each point

  // The critically damped spring step: moves `current` towards `target` with smoothing time
  // `smoothTime`, carrying `velocity` between calls.
  static vr::Vec3 SmoothDamp(vr::Vec3 current, vr::Vec3 target, vr::Vec3& velocity, float smoothTime, float dt);

 protected:
  // Takes the line renderer and lays the points out straight, at rest.
  void onStart() override;
  void onUpdate() override;

 private:
  // The node's axis chosen by localDirectionToUse; (0, 0, 0) after a log line when invalid.
  vr::Vec3 mFacing() const;
};

namespace vr {
template <>
struct EnumNames<clManualTrail::LocalDirections> {
  static constexpr std::pair<const char*, int> names[] = {{"XAxis", 0}, {"YAxis", 1}, {"ZAxis", 2}};
};
}  // namespace vr
