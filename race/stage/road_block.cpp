/*
 * Moves one road block along z and shares its progress through clRoadManager's static fields.
 * Process applies the scrolling first, tests the new z against the window ahead and the death
 * line, and writes the position back once.
 */
#include "race/stage/road_block.h"

#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "race/stage/road_manager.h"
#include "race/stage/stage_links.h"

void clRoadBlock::declare(vr::TypeBuilder<clRoadBlock>& t) {
  t.field<&clRoadBlock::sidePropsArray>("sidePropsArray").field<&clRoadBlock::id>("id");
}

void clRoadBlock::onCreate() { pTransform = &node(); }

void clRoadBlock::onStart() { Randomize(); }

void clRoadBlock::Randomize() {
  if (sidePropsArray.empty()) return;
  for (const vr::NodeRef& p : sidePropsArray)
    if (p) p->setActive(false);
  // Tested after the hiding loop, so props shown earlier disappear in this mode too.
  if (clRoadManager::noPropsMode) return;
  const vr::NodeRef& chosen = sidePropsArray[vr::Random::rangeInt(0, static_cast<int>(sidePropsArray.size()))];
  if (chosen) chosen->setActive(true);
}

void clRoadBlock::Process() {
  vr::Vec3 p = node().localPosition();
  float z = p.z;
  if (currentState == eRoadBlockState::SCROLLING)
    z += stage_links::scrollFactor() * clRoadManager::scrollSpeed * vr::Time::deltaTime();
  if (z > 0 && z < 6) {
    clRoadManager::currentRoad = clRoadManager::roadIndexAheadOfPlayer;
    clRoadManager::roadIndexAheadOfPlayer = id;
  }
  if (z <= clRoadManager::roadDeathZ) {
    Randomize();
    clRoadManager::spawningRoadBlockIndex = id;
    // With birth 50 and death -150, a block at -151.5 goes to 48.5. The jump is always birth minus
    // death, here 200, the length of the whole ring, so the spacing between blocks survives any
    // frame time.
    z = clRoadManager::roadBirthZ + (z - clRoadManager::roadDeathZ);
  }
  node().setLocalPosition({p.x, p.y, z});
}
