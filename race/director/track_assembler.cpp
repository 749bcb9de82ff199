/*
 * Builds the track as a chain: a piece is cloned, moved so that its entry meets the current exit,
 * and its own exit becomes the target for the next piece. mAppend runs these steps and fills a
 * track slot only when they all succeed. Created nodes are listed apart from the track, so
 * mDiscard also removes pieces that were cloned but not joined. A build starts with mReset, and
 * mResize has to make the slots before mAppend fills them.
 */
#include "race/director/track_assembler.h"

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "race/director/platform_base.h"

void clTrackAssembler::mReset() {
  platformsArray.clear();
  currentConnector = {};
  pBuildNodes.clear();
}

void clTrackAssembler::mKeep(vr::SceneNode* aNode) {
  if (aNode) pBuildNodes.emplace_back(aNode);
}

// The node list survives a finished build until the next mReset, so a call after success removes
// that track too.
void clTrackAssembler::mDiscard(vr::World& aWorld) {
  for (const vr::NodeRef& r : pBuildNodes)
    if (vr::SceneNode* n = r.get(); n && !n->isDestroying()) {
      n->setActive(false);
      aWorld.destroy(n);
    }
  mReset();
}

clPlatformBase* clTrackAssembler::mClonePiece(vr::SceneNode& aParent, const std::vector<vr::NodeTemplate>& aArray,
                                              int32_t aIndex, const stCloneErrors& aErrors) {
  const std::string shown = std::to_string(aErrors.reported != -1 ? aErrors.reported : aIndex);
  // The sign is tested before the cast, since -1 as size_t would become a huge index.
  const bool inRange = aIndex >= 0 && static_cast<size_t>(aIndex) < aArray.size();
  vr::SceneNode* n = nullptr;
  if (inRange && !aArray[static_cast<size_t>(aIndex)].empty())
    n = vr::instantiate(aArray[static_cast<size_t>(aIndex)], &aParent, vr::Vec3{0, 0, 0}, vr::Quat());
  if (!n) {
    vr::logLine(aErrors.clone + shown + aErrors.suffix);
    return nullptr;
  }
  // Listed before the behaviour check, so that a clone without clPlatformBase still goes away with
  // mDiscard.
  mKeep(n);
  clPlatformBase* piece = n->getComponent<clPlatformBase>();
  if (!piece) vr::logLine(aErrors.script + shown + aErrors.suffix);
  return piece;
}

clTrackAssembler::stJoined clTrackAssembler::mJoin(clPlatformBase& aPiece, const stJoin& aJoin) {
  stJoined done;
  // With entry NONE the piece stays where it is and no current exit is needed, so a first piece
  // can start the chain.
  if (aJoin.entry != ePick::NONE) {
    vr::SceneNode* entry = mPickConnector(aPiece.connectorEntry, aJoin.entry);
    const vr::SceneNode* target = currentConnector.get();
    if (!entry || !target) {
      vr::logLine("ERROR: No entry connectors found on platform " + aPiece.node().name());
      return done;
    }
    const vr::Vec3 at = target->position();
    done.landing = {at.x, aJoin.y.value_or(at.y), aJoin.z.value_or(at.z)};
    if (aJoin.hide) entry->setActive(false);
    mPlace(aPiece, *entry, done.landing);
    done.entry = entry;
  }
  if (aJoin.exit != ePick::NONE) {
    vr::SceneNode* exit = mPickConnector(aPiece.connectorExit, aJoin.exit);
    if (!exit) {
      vr::logLine(aJoin.exitError + aPiece.node().name());
      return done;
    }
    if (aJoin.hide) exit->setActive(false);
    currentConnector = exit;
  }
  done.piece = &aPiece;
  return done;
}

clTrackAssembler::stJoined clTrackAssembler::mAppend(vr::SceneNode& aParent, const std::vector<vr::NodeTemplate>& aArray,
                                                     int32_t aIndex, const stCloneErrors& aErrors, int32_t aSlot,
                                                     const stJoin& aJoin) {
  clPlatformBase* piece = mClonePiece(aParent, aArray, aIndex, aErrors);
  if (!piece) return {};
  const stJoined done = mJoin(*piece, aJoin);
  if (!done) return done;
  // A failed join returns before this, which leaves the slot null.
  platformsArray[static_cast<size_t>(aSlot)] = piece;
  piece->platformID = aSlot;
  return done;
}

void clTrackAssembler::mPlace(clPlatformBase& aPiece, const vr::SceneNode& aEntry, vr::Vec3 aTarget) {
  vr::SceneNode& n = aPiece.node();
  // With the piece at x 0, its entry at x -5 and the target at x 20, the offset is -5 and the
  // piece moves to x 25.
  const vr::Vec3 offset = aEntry.position() - n.position();
  n.setPosition(aTarget - offset);
}

vr::SceneNode* clTrackAssembler::mFirst(const std::vector<vr::NodeRef>& aList) {
  return aList.empty() ? nullptr : aList.front().get();
}

vr::SceneNode* clTrackAssembler::mPickConnector(const std::vector<vr::NodeRef>& aList, ePick aPick) {
  if (aList.empty()) return nullptr;
  if (aPick == ePick::FIRST) return aList.front().get();
  // The upper bound is exclusive: three connectors give index 0, 1 or 2.
  return aList[static_cast<size_t>(vr::Random::rangeInt(0, static_cast<int>(aList.size())))].get();
}
