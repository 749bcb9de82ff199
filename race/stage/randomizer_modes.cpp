/*
 * Sets one node's active state and, on request, a random local rotation, whether it is shown or
 * hidden.
 */
#include "race/stage/randomizer_modes.h"

#include "platform/base/random.h"
#include "platform/math/quat.h"
#include "platform/scene/scene_node.h"

namespace stage_random {

void mVisit(const vr::NodeRef& aNode, bool aShow, bool randomizeRotation, vr::Vec3 rotationRange) {
  vr::SceneNode* n = aNode.get();
  if (!n) return;
  n->setActive(aShow);
  if (!randomizeRotation) return;
  // Separate statements fix the order of the draws; C++ leaves the order of function arguments
  // open.
  float x = vr::Random::rangeFloat(0, rotationRange.x);
  float y = vr::Random::rangeFloat(0, rotationRange.y);
  float z = vr::Random::rangeFloat(0, rotationRange.z);
  n->setLocalRotation(vr::Quat::euler(x, y, z));
}

}  // namespace stage_random
