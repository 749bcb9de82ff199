#pragma once
// A track piece: the behaviour on the root node of every piece template. It carries the
// piece's entry and exit connectors (the race director joins pieces by them), its marks (the
// player's start and finish, bot starts, respawn and way points, up-boosters), the spawn nodes
// of parked bots, optional props and a tutorial overlay.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

namespace vr {
template <class T>
class TypeBuilder;
}  // namespace vr

class clMaestro;

class clPlatformBase : public vr::Behaviour {
  VR_TYPE(clPlatformBase, vr::Behaviour)

 public:
  // Descriptive only: assembly does not read it.
  enum class ePlatformType : int32_t { START = 0, LINK = 1, HUB = 2, END = 3, HARDCODED = 4, ON_THE_FLY = 5 };

  static constexpr float cSPAWN_HEIGHT = 0.3f;  // bots are placed at this height over a spawn node

  static void declare(vr::TypeBuilder<clPlatformBase>& t);

  // ---- fields (scene data unless noted) ----
  ePlatformType platformType = ePlatformType::LINK;
  std::vector<vr::NodeRef> connectorEntry;
  std::vector<vr::NodeRef> connectorExit;
  std::vector<vr::NodeRef> enemySpawnNodes;
  std::vector<vr::NodeRef> props;
  vr::NodeRef tutorialRoot;
  int32_t platformID = 0;              // set by the director: place in the track, 0 first
  vr::NodeRef playerStartPos;
  std::vector<vr::NodeRef> botStartPositions;
  std::vector<vr::NodeRef> respawnPoints;
  std::vector<vr::NodeRef> wayPoints;
  std::vector<vr::NodeRef> upBoosters;
  vr::NodeRef playerExitPos;
  bool available = false;              // on-the-fly cache: behind the player, may be moved
  int32_t botCount = 0;
  int32_t stageIndex = 0;              // hard-coded levels: the video stage of the level
  vr::Ref<clMaestro> maestro;          // set by SetupPlaformsInitialization

  // Keeps the director, hides every prop (from level index 8 on, even indices, shows one at
  // random), registers respawn points, way points and up-boosters with it, in that order.
  void SetupPlaformsInitialization(clMaestro* aMaestro);
  // Shows the tutorial overlay, if any.
  void InitTutorial();
  // Places bots on `targetCount` spawn nodes chosen at random (-1: all, 0: none) through
  // the director; more than there are nodes is logged and places nothing.
  void SpawnEnemies(int32_t targetCount);
  // `finalArraySize` distinct values of 0 .. indexPoolMax - 1 in random order, after
  // reseeding the global generator from the local clock (ticks truncated to 32 bits).
  static void GenerateRandomSpawnListIndexes(int32_t finalArraySize, int32_t indexPoolMax,
                                             std::vector<int32_t>& array);
  // No effect.
  void StartPlatformGameInit() {}
  // Clones "Particles/PAR_" + name under the race engine's node at a world position; an empty
  // name or a missing template does nothing.
  void mFireParticle(const std::string& aParticle, vr::Vec3 aPosition);
};

namespace vr {
template <>
struct EnumNames<clPlatformBase::ePlatformType> {
  static constexpr std::pair<const char*, int> names[] = {{"START", 0}, {"LINK", 1},      {"HUB", 2},
                                                          {"END", 3},   {"HARDCODED", 4}, {"ON_THE_FLY", 5}};
};
}  // namespace vr
