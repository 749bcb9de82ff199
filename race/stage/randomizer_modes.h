#pragma once
// What the randomizers share: showing a list of objects with an optional random rotation.
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/handle.h"

namespace stage_random {
// Shows or hides the node (none is skipped); with `randomizeRotation` it also gets the local
// rotation Euler(float in [0, range.x], [0, range.y], [0, range.z]).
void mVisit(const vr::NodeRef& aNode, bool aShow, bool randomizeRotation, vr::Vec3 rotationRange);
}  // namespace stage_random
