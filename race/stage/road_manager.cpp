/*
 * Builds the ring of road blocks from one template and drives it. GenerateRoad fills roadBlocks
 * and sets the birth and death lines that the blocks read; StartScrolling then sets the blocks
 * moving and Process steps them. Speed, lines and indices are static, so a block reaches them
 * without a pointer to its manager.
 */
#include "race/stage/road_manager.h"

#include <string>

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "race/stage/road_block.h"
#include "race/stage/stage_links.h"

void clRoadManager::declare(vr::TypeBuilder<clRoadManager>& t) {
  t.field<&clRoadManager::roadPrefab>("roadPrefab")
      .field<&clRoadManager::scrollSpeedMultiplier>("scrollSpeedMultiplier")
      .field<&clRoadManager::groundPlaneTransform>("groundPlaneTransform")
      .field<&clRoadManager::disableSystem>("disableSystem");
}

// Touches class-wide values only: a living manager keeps its blocks and fields but is no longer
// found through GetInstance.
void clRoadManager::mResetStatics() {
  ROAD_BLOCK_COUNT = 2;
  roadBlockLength = 100;
  scrollSpeed = cDEFAULT_ROAD_SCROLL_SPEED;
  roadBirthZ = 50;
  roadDeathZ = -150;
  instance = {};
  spawningRoadBlockIndex = 0;
  roadIndexAheadOfPlayer = 0;
  currentRoad = 0;
  noPropsMode = false;
}

vr::Vec3 clRoadManager::GetRoadBlockPositionForIndex(int32_t idx) { return {0, 0, roadBlockLength * idx}; }

void clRoadManager::onCreate() {
  instance = this;
  if (disableSystem) node().setActive(false);
}

void clRoadManager::onDestroy() {
  // A newer manager that has taken over the reference keeps it.
  if (instance.get() == this) instance = {};
}

void clRoadManager::GenerateRoad(int32_t templateIndex) {
  if (disableSystem || templateIndex == currentCacheTypeIndex) return;
  if (templateIndex < 0 || templateIndex >= static_cast<int32_t>(roadPrefab.size())) {
    vr::logLine("ERROR: Invalid road type");
    return;
  }
  for (const vr::Ref<clRoadBlock>& b : roadBlocks)
    if (b) node().world().destroy(&b->node());
  roadBlocks.clear();
  roadBlockPositions.clear();
  for (int32_t i = 0; i < ROAD_BLOCK_COUNT; ++i) roadBlockPositions.push_back(GetRoadBlockPositionForIndex(i));
  // Two blocks of 100 start at z 0 and 100, which gives birth 50 and death -150. Birth minus death
  // equals block count times block length, and the wrap in clRoadBlock::Process relies on that to
  // keep the ring evenly spaced.
  roadBirthZ = (ROAD_BLOCK_COUNT > 0 ? roadBlockPositions.back().z : 0.f) - 0.5f * roadBlockLength;
  roadDeathZ = -1.5f * roadBlockLength;
  for (int32_t i = 0; i < ROAD_BLOCK_COUNT; ++i) {
    vr::SceneNode* clone = vr::instantiate(roadPrefab[templateIndex], &node());
    if (clone) {
      clone->setName("Road " + std::to_string(i));
      clone->setLocalPosition(roadBlockPositions[i]);
      clone->setLocalRotation(vr::Quat());
    }
    float z = roadBlockPositions[i].z;
    if (z > 0 && z < 6) roadIndexAheadOfPlayer = i;
    clRoadBlock* block = clone ? clone->getComponent<clRoadBlock>() : nullptr;
    if (!block) {
      vr::logLine("ERROR: Unable to generate road at index: " + std::to_string(i));
      return;
    }
    // The block writes this id into the manager's static indices, so it must match its place in
    // the ring.
    block->id = i;
    roadBlocks.push_back(block);
  }
  // Recorded only once the whole ring stands, so a build that stopped early can be requested again
  // with the same index.
  currentCacheTypeIndex = templateIndex;
}

// Reaches only blocks that exist now; a road generated later starts idle and needs another call.
void clRoadManager::StartScrolling() {
  if (disableSystem) return;
  currentState = eRoadState::SCROLLING;
  // Holds until the next live Process, which applies the multiplier again.
  scrollSpeed = cDEFAULT_ROAD_SCROLL_SPEED;
  for (const vr::Ref<clRoadBlock>& b : roadBlocks)
    if (b) b->StartScrolling();
}

void clRoadManager::StopScrolling() {
  if (disableSystem) return;
  currentState = eRoadState::IDLE;
  // The blocks stand still because of their own IDLE state; a live Process computes scrollSpeed
  // anew from the multiplier.
  scrollSpeed = 0;
  for (const vr::Ref<clRoadBlock>& b : roadBlocks)
    if (b) b->StopScrolling();
}

void clRoadManager::SetScrollSpeedMultiplier(float multValue) {
  if (disableSystem) return;
  scrollSpeedMultiplier = multValue;
  // A multiplier of 1.5 gives -135 units per second. Storing the multiplier as well lets Process
  // arrive at the same speed.
  scrollSpeed = multValue * cDEFAULT_ROAD_SCROLL_SPEED;
}

void clRoadManager::SetDefaultRoadMode() {
  if (disableSystem) return;
  StartScrolling();
  noPropsMode = false;
}

void clRoadManager::Process() {
  if (disableSystem || !stage_links::gameIsLive()) return;
  scrollSpeed = scrollSpeedMultiplier * cDEFAULT_ROAD_SCROLL_SPEED;
  float y = 0;
  // The plane moves only when killAtY reports a height; otherwise it stays where it is.
  if (vr::SceneNode* g = groundPlaneTransform.get(); g && stage_links::killAtY(y)) g->setPosition({0, y, 0});
  // Blocks are stepped after the speed is set, so a changed multiplier acts in the same frame.
  for (const vr::Ref<clRoadBlock>& b : roadBlocks)
    if (b) b->Process();
}
