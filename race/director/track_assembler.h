#pragma once
// Lays a race track out of piece templates. Every piece is cloned at the world origin with no
// rotation and joined to the chain by translation alone: one of its entry connectors lands on
// the current exit connector (the end of the chain so far), and one of its exit connectors
// becomes the next current exit. The assembler owns the track's piece list, the chain's current
// exit and every node the build in progress created, so that a failed build goes away whole.
// Failures log the race director's lines and answer null or false; nothing throws.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"

namespace vr {
class SceneNode;
class World;
}  // namespace vr

class clPlatformBase;

class clTrackAssembler {
 public:
  // Which of a piece's connectors a join uses: none (the side is not joined), one drawn from
  // the global generator (Range(0, count)), or the first.
  enum class ePick { NONE, DRAWN, FIRST };

  // How a piece joins the chain.
  struct stJoin {
    ePick entry = ePick::DRAWN;   // the connector that lands on the current exit
    ePick exit = ePick::DRAWN;    // the connector that becomes the current exit
    std::optional<float> y;       // the entry lands at this height instead of the exit's
    std::optional<float> z;       // ... and at this depth (a piece parked out of the way)
    bool hide = true;             // hides the connectors used (false: moved again, hidden before)
    // Logged with the piece's name when it has no exit connector.
    const char* exitError = "ERROR: No exit connectors found on platform ";

    stJoin() = default;
    stJoin(ePick aEntry, ePick aExit, std::optional<float> aY = {}, std::optional<float> aZ = {}, bool aHide = true)
        : entry(aEntry), exit(aExit), y(aY), z(aZ), hide(aHide) {}
  };

  // The log lines of a failed clone: `clone` or `script`, then the index (or `reported` when it
  // is not -1), then `suffix`.
  struct stCloneErrors {
    std::string clone;
    std::string script;
    std::string suffix;
    int32_t reported = -1;
  };

  // What a join step did; false when it stopped (after its log line).
  struct stJoined {
    clPlatformBase* piece = nullptr;  // the joined piece, null when the step stopped
    vr::SceneNode* entry = nullptr;   // the entry connector that landed, null for ePick::NONE
    vr::Vec3 landing{};               // where that entry landed
    explicit operator bool() const { return piece != nullptr; }
  };

  std::vector<vr::Ref<clPlatformBase>> platformsArray;  // the track, in order
  vr::NodeRef currentConnector;                          // the exit at the end of the chain

  // Forgets the track, the chain and the build's nodes (destroys nothing); before a build.
  void mReset();
  // A track of `aEntries` empty entries, filled by mAppend.
  void mResize(size_t aEntries) { platformsArray.assign(aEntries, vr::Ref<clPlatformBase>()); }
  // Counts `aNode` as created by the build in progress (null is ignored).
  void mKeep(vr::SceneNode* aNode);
  // Destroys every node the build created (deactivated first, so nothing of it runs again)
  // and forgets the track and the chain.
  void mDiscard(vr::World& aWorld);

  // Clones entry `aIndex` of `aArray` under `aParent` at the origin and counts it as the
  // build's; null after the clone or script line of `aErrors` when it has no piece behaviour.
  clPlatformBase* mClonePiece(vr::SceneNode& aParent, const std::vector<vr::NodeTemplate>& aArray, int32_t aIndex,
                              const stCloneErrors& aErrors);
  // The join step: moves `aPiece` so that its entry connector lands on the current exit and
  // takes its exit connector as the next, as `aJoin` says. Entry first, then exit, so that
  // drawn connectors come off the generator in that order. False after the missing
  // connector's line.
  stJoined mJoin(clPlatformBase& aPiece, const stJoin& aJoin);
  // Clones a piece (mClonePiece), joins it (mJoin) and makes it track entry `aSlot` with that
  // platformID. The slot must exist (mResize).
  stJoined mAppend(vr::SceneNode& aParent, const std::vector<vr::NodeTemplate>& aArray, int32_t aIndex,
                   const stCloneErrors& aErrors, int32_t aSlot, const stJoin& aJoin);

  // Moves `aPiece` so that its connector `aEntry` lands on world point `aTarget`.
  static void mPlace(clPlatformBase& aPiece, const vr::SceneNode& aEntry, vr::Vec3 aTarget);
  // The first connector of a list, or null.
  static vr::SceneNode* mFirst(const std::vector<vr::NodeRef>& aList);

 private:
  // The connector `aPick` names; null when the list is empty or the entry is gone. DRAWN
  // draws only from a list that is not empty.
  static vr::SceneNode* mPickConnector(const std::vector<vr::NodeRef>& aList, ePick aPick);

  std::vector<vr::NodeRef> pBuildNodes;  // nodes created by the build in progress
};
