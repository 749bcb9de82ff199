// The race director's on-the-fly level: a cache of one piece template chained after the start
// piece and moved ahead of the car as it drives, the end piece parked out of the way until the
// event ends, and the event's generator.
#include <string>

#include "platform/base/log.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "race/car/jumper.h"
#include "race/director/generator_base.h"
#include "race/director/maestro.h"
#include "race/director/platform_base.h"

namespace {
using Pick = clTrackAssembler::ePick;

// How a cached piece joins the chain: by its first connectors, its road at the on-the-fly height.
clTrackAssembler::stJoin cachedPieceJoin(bool aHide) {
  return {Pick::FIRST, Pick::FIRST, clMaestro::cON_THE_FLY_PIECE_Y, {}, aHide};
}
}  // namespace

bool clMaestro::SetupOnTheFlyCache(int32_t onTheFlyPlatformIndex) {
  if (onTheFlyPlatformIndex < 0 || static_cast<size_t>(onTheFlyPlatformIndex) >= prefOnTheFlyPlatforms.size()) {
    vr::logLine("ERROR: invalid index to create  on the fly cache: " + std::to_string(onTheFlyPlatformIndex));
    return false;
  }
  if (onTheFlyCacheSize < 1) {
    vr::logLine("ERROR: Unable to create on the fly cache");
    return false;
  }
  onTheFlyPlatformCache.clear();
  for (int32_t i = 0; i < onTheFlyCacheSize; ++i) {
    vr::SceneNode* n = vr::instantiate(prefOnTheFlyPlatforms[static_cast<size_t>(onTheFlyPlatformIndex)], mPieceParent(),
                                       vr::Vec3{0, 0, 0}, vr::Quat());
    if (!n) {
      vr::logLine("ERROR: Unable to create on the fly cache");
      return false;
    }
    track.mKeep(n);
    clPlatformBase* piece = n->getComponent<clPlatformBase>();
    if (!piece) {
      vr::logLine("ERROR: Unable to get platfrom script from on the fly cache instance");
      return false;
    }
    onTheFlyPlatformCache.emplace_back(piece);
  }

  track.mResize(2);
  if (!mSetupStartPiece()) return false;
  // Parked behind the start until the event ends; the chain goes on from the start's exit.
  if (!mAppendEndPiece(1, {Pick::DRAWN, Pick::NONE, mOnTheFlyEndY(), cON_THE_FLY_PARK_Z})) return false;

  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache) {
    clPlatformBase* piece = ref.get();
    if (!track.mJoin(*piece, cachedPieceJoin(true))) return false;
    piece->available = false;
  }
  return true;
}

float clMaestro::mOnTheFlyEndY() const {
  // A cached piece's entry lands at cON_THE_FLY_PIECE_Y; its origin lies that far below it.
  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache)
    if (const clPlatformBase* p = ref.get())
      if (const vr::SceneNode* entry = clTrackAssembler::mFirst(p->connectorEntry))
        return cON_THE_FLY_PIECE_Y - (entry->position().y - p->node().position().y);
  return cON_THE_FLY_PIECE_Y;
}

bool clMaestro::SetupOnTheFlyGenerator(int32_t generatorIndex) {
  if (generatorIndex < 0 || static_cast<size_t>(generatorIndex) >= prefGenerators.size()) {
    vr::logLine("ERROR: Invalid generator index: " + std::to_string(generatorIndex) +
                " for current Level index : " + std::to_string(currentLevel));
    return false;
  }
  vr::SceneNode* n = vr::instantiate(prefGenerators[static_cast<size_t>(generatorIndex)], &node());
  if (!n) {
    vr::logLine("ERROR: Unable to create on the fly generator");
    return false;
  }
  track.mKeep(n);
  clGeneratorBase* g = n->getComponent<clGeneratorBase>();
  if (!g) {
    vr::logLine("ERROR: Unable to get generator script from on the fly generator instance");
    return false;
  }
  onTheFlyGenerator = g;
  g->InitGenerator();
  return true;
}

void clMaestro::OnTheFlyPlatformRecycleEvaluation() {
  if (onTheFlyStopGenerating) return;
  const float playerZ = clJumper::staticPlayerPosition.z;
  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache)
    if (clPlatformBase* p = ref.get(); p && playerZ > p->node().position().z + cON_THE_FLY_RECYCLE_BEHIND)
      p->available = true;
  const vr::SceneNode* cc = track.currentConnector.get();
  if (!cc || cc->position().z >= playerZ + onTheFlyRelocationDistance) return;
  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache) {
    clPlatformBase* p = ref.get();
    if (!p || !p->available) continue;
    // The cache was checked at set-up; a piece may lose a node later.
    if (!clTrackAssembler::mFirst(p->connectorEntry) || !clTrackAssembler::mFirst(p->connectorExit)) continue;
    track.mJoin(*p, cachedPieceJoin(false));
    p->available = false;
    return;
  }
  vr::logLine("WARNING : On the fly cache is out of cache for intended relocation distance. Increase cache?");
}

void clMaestro::mCutOnTheFlyChain() {
  if (onTheFlyFinishLead < 0) return;
  const float fromZ = clJumper::staticPlayerPosition.z + onTheFlyFinishLead;
  vr::SceneNode* cut = nullptr;
  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache)
    if (clPlatformBase* p = ref.get())
      if (vr::SceneNode* exit = clTrackAssembler::mFirst(p->connectorExit); exit && exit->position().z >= fromZ)
        if (!cut || exit->position().z < cut->position().z) cut = exit;
  if (!cut) return;
  // The pieces past the cut would lie under the finish piece: they go.
  for (const vr::Ref<clPlatformBase>& ref : onTheFlyPlatformCache)
    if (clPlatformBase* p = ref.get(); p && p->node().position().z >= cut->position().z - 0.01f) p->node().setActive(false);
  track.currentConnector = cut;
}

void clMaestro::OnTheFlyRelocateExitPattern() {
  if (levelMode != MODE_ON_THE_FLY || onTheFlyStopGenerating) return;
  onTheFlyStopGenerating = true;
  clPlatformBase* end = track.platformsArray.size() > 1 ? track.platformsArray[1].get() : nullptr;
  mCutOnTheFlyChain();
  if (end && track.currentConnector.get() && clTrackAssembler::mFirst(end->connectorEntry)) {
    // The end piece moves in after the chain (its connectors were hidden when it was parked).
    track.mJoin(*end, {Pick::FIRST, Pick::NONE, mOnTheFlyEndY(), {}, false});
    playerExitPos = end->playerExitPos;
  }
  GenerateProps();
  if (clGeneratorBase* g = onTheFlyGenerator.get()) g->StopGenerator();
}
