#pragma once
// An animated carrier on the track that takes a node (its slave, the player's car) along its
// animation: the slave is re-parented under moverTransform while the clip plays and goes
// back when the clip ends. The slave node's behaviours hear "AttachKineticMover",
// "ReleaseKineticMover" and "KineticMoverStageEvent" by name, with the mover as argument
// (handlers taking clKineticMover* or const clKineticMover&); none need answer.
#include <cstdint>

#include "platform/math/vec.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

namespace vr {
class Animator;
}

class clKineticMover : public vr::Behaviour {
  VR_TYPE(clKineticMover, vr::Behaviour)

 public:
  static constexpr const char* cANIM_PARAM_START_OBSTACLE = "paramStartObstacle";
  static constexpr const char* cANIM_PARAM_RESET_OBSTACLE = "paramResetObstacle";
  static constexpr const char* cHANDLER_ATTACH = "AttachKineticMover";
  static constexpr const char* cHANDLER_RELEASE = "ReleaseKineticMover";
  static constexpr const char* cHANDLER_STAGE = "KineticMoverStageEvent";

  vr::Ref<vr::Animator> animator;  // (scene)
  bool animationStarted = false;
  vr::NodeRef moverTransform;      // (scene) the carried slave's parent while attached
  bool useIK = false;              // (scene) hand pivots; reserved
  vr::NodeRef ikHandPivot_L;       // (scene)
  vr::NodeRef ikHandPivot_R;       // (scene)
  bool ikOverrideRotation = false;  // (scene)
  vr::NodeRef ikRotationPivot_L;   // (scene)
  vr::NodeRef ikRotationPivot_R;   // (scene)
  bool zeroSlaveRotationEachFrame = false;   // (scene)
  bool captureInitialSlaveRotation = false;  // (scene)
  vr::Vec3 slaveRotationVector;              // (scene) world Euler degrees
  bool zeroSlaveLocalPosEachFrame = false;   // (scene)
  bool captureInitialSlaveLocalPos = false;  // (scene)
  vr::Vec3 slaveLocalPositionVector;         // (scene)
  vr::NodeRef slaveTransform;
  vr::NodeRef slaveParentBackup;
  bool hasSlave = false;

  static void declare(vr::TypeBuilder<clKineticMover>& t);

  // Takes t along: starts the clip, re-parents t under moverTransform (keeping its world
  // pose), tells t's behaviours, captures what the switches ask for.
  void AttachSlaveTransform(vr::SceneNode* t);
  // Gives the slave back to its former parent and tells its behaviours.
  void ReleaseSlave();
  // Animation events of the carrier's clip.
  void ANIM_EV_ANIMATION_ENDED();
  void ANIM_EV_ANIMATION_STAGE();

 protected:
  void onStart() override;
  // Holds the slave's local position and world rotation as the switches ask.
  void onLateUpdate() override;
};
