#pragma once
// The road scroller: a small ring of identical road blocks slides towards -z under a fixed
// viewpoint; a block that has passed behind is moved to the front again with a new side prop.
// The race engine builds the level's road (GenerateRoad), starts and stops it with the race
// and steps it each frame (Process). With disableSystem set the manager switches its node
// off at creation and ignores every call.
//
// On a video stage the filmed road is the road: the shipped levels use road type 0, an
// invisible ring (its props draw nothing) whose ground plane (layer "Ground") gives the cars'
// ground rays the road surface; road type 1 is a visible road for development.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"

class clRoadBlock;

class clRoadManager : public vr::Behaviour {
  VR_TYPE(clRoadManager, vr::Behaviour)

 public:
  enum class eRoadState : int32_t { IDLE = 0, SCROLLING = 1 };
  enum class eScrollMode : int32_t { NORMAL = 0, DASH = 1 };  // DASH reserved

  static constexpr float cDEFAULT_ROAD_SCROLL_SPEED = -90.f;

  static void declare(vr::TypeBuilder<clRoadManager>& t);

  // ---- fields ----
  std::vector<vr::NodeTemplate> roadPrefab;   // (scene) one road-block template per road type
  std::vector<vr::Ref<clRoadBlock>> roadBlocks;  // the blocks of the current road
  std::vector<vr::Vec3> roadBlockPositions;   // initial block positions
  eRoadState currentState = eRoadState::IDLE;
  int32_t currentCacheTypeIndex = -1;         // road type built
  float scrollSpeedMultiplier = 1;
  vr::NodeRef groundPlaneTransform;           // (scene) follows the director's killAtY
  bool disableSystem = false;                 // (scene)

  // ---- class-wide ----
  static inline int32_t ROAD_BLOCK_COUNT = 2;
  static inline float roadBlockLength = 100;
  static inline float scrollSpeed = cDEFAULT_ROAD_SCROLL_SPEED;  // units per second along z
  static inline float roadBirthZ = 50;        // set when a road is built
  static inline float roadDeathZ = -150;      // set when a road is built
  static inline vr::Ref<clRoadManager> instance;
  static inline int32_t spawningRoadBlockIndex = 0;  // the block moved to the front last
  static inline int32_t roadIndexAheadOfPlayer = 0;
  static inline int32_t currentRoad = 0;
  static inline bool noPropsMode = false;     // blocks show no side prop

  // (0, 0, roadBlockLength x idx).
  static vr::Vec3 GetRoadBlockPositionForIndex(int32_t idx);
  // The manager registered at creation, or null.
  static clRoadManager* GetInstance() { return instance.get(); }

  // Builds the ring of road type `templateIndex`; nothing when disabled or already built.
  void GenerateRoad(int32_t templateIndex);
  void StartScrolling();
  void StopScrolling();
  void SetScrollSpeedMultiplier(float multValue);
  void SetDefaultRoadMode();
  // Per-frame step while enabled and the race is live.
  void Process();
  void GameOverEvent() {}
  // The class-wide values back to their defaults (tests, a new process state).
  static void mResetStatics();

 protected:
  void onCreate() override;
  void onDestroy() override;
};

namespace vr {
template <>
struct EnumNames<clRoadManager::eRoadState> {
  static constexpr std::pair<const char*, int> names[] = {{"IDLE", 0}, {"SCROLLING", 1}};
};
}  // namespace vr
