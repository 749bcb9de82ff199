#pragma once
// A trigger node tagged "GameMetaCommand" that carries a track command: a speed-up, a
// decision set-up or execution (driving an obstacle or a kinetic mover), a camera offset
// switch or a link entry. The cars only check that such a trigger carries this behaviour.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

class clObstacleMeta;
class clKineticMover;

class clGameMetaCommand : public vr::Behaviour {
  VR_TYPE(clGameMetaCommand, vr::Behaviour)

 public:
  enum class eMetaCommand : int32_t {
    SPEED_UP_X1_5 = 0,
    SPEED_UP_X2_0 = 1,
    SETUP_DECISION = 2,
    EXEC_DECISION = 3,
    SWITCH_CAM_OFFSET = 4,
    LINK_ENTRY = 5,
  };
  enum class eDecisionActions : int32_t {
    JUMP = 0, ROLL = 1, DUCK = 2, DODGE = 3, RUN = 4, FLY = 5, DIVE = 6, GRAB = 7, CLIMB = 8, SQUEEZE = 9,
  };
  static constexpr int32_t cDECISION_ACTIONS_COUNT = int32_t(eDecisionActions::SQUEEZE) + 1;

  eMetaCommand metaCommand = eMetaCommand::SPEED_UP_X1_5;  // (scene)
  std::vector<eDecisionActions> decisionActions;           // (scene)
  vr::Ref<clObstacleMeta> obstacleMetaScript;              // (scene)
  vr::Ref<clGameMetaCommand> linkedDecisionCommand;        // (scene)
  vr::Ref<clKineticMover> kineticMoverScript;              // (scene)
  int32_t switchCamOffsetIndex = 0;                        // (scene)

  static void declare(vr::TypeBuilder<clGameMetaCommand>& t);

  // Starts the linked obstacle's animation, when there is one.
  void EventDecisionCollisionTriggered();
  // With a kinetic mover: a correct decision makes it take the player's node along (a linked
  // decision command is required).
  void EventDecisionExecutionTriggered(vr::SceneNode* playerTransform, bool decisionWasCorrect);
};

namespace vr {
template <>
struct EnumNames<clGameMetaCommand::eMetaCommand> {
  static constexpr std::pair<const char*, int> names[] = {{"SPEED_UP_X1_5", 0},  {"SPEED_UP_X2_0", 1},
                                                          {"SETUP_DECISION", 2}, {"EXEC_DECISION", 3},
                                                          {"SWITCH_CAM_OFFSET", 4}, {"LINK_ENTRY", 5}};
};
template <>
struct EnumNames<clGameMetaCommand::eDecisionActions> {
  static constexpr std::pair<const char*, int> names[] = {{"JUMP", 0}, {"ROLL", 1},  {"DUCK", 2},  {"DODGE", 3},
                                                          {"RUN", 4},  {"FLY", 5},   {"DIVE", 6},  {"GRAB", 7},
                                                          {"CLIMB", 8}, {"SQUEEZE", 9}};
};
}  // namespace vr
