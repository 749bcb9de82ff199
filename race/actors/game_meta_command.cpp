/*
 * Passes the decision events of a track trigger on to the linked obstacle or kinetic mover, and
 * does nothing where that link is not set.
 */
#include "race/actors/game_meta_command.h"

#include "platform/base/log.h"
#include "race/actors/kinetic_mover.h"
#include "race/actors/obstacle_meta.h"

void clGameMetaCommand::declare(vr::TypeBuilder<clGameMetaCommand>& t) {
  t.field<&clGameMetaCommand::metaCommand>("metaCommand")
      .field<&clGameMetaCommand::decisionActions>("decisionActions")
      .field<&clGameMetaCommand::obstacleMetaScript>("obstacleMetaScript")
      .field<&clGameMetaCommand::linkedDecisionCommand>("linkedDecisionCommand")
      .field<&clGameMetaCommand::kineticMoverScript>("kineticMoverScript")
      .field<&clGameMetaCommand::switchCamOffsetIndex>("switchCamOffsetIndex");
}

void clGameMetaCommand::EventDecisionCollisionTriggered() {
  if (clObstacleMeta* o = obstacleMetaScript.get()) o->EventDecisionTriggered();
}

void clGameMetaCommand::EventDecisionExecutionTriggered(vr::SceneNode* playerTransform, bool decisionWasCorrect) {
  clKineticMover* mover = kineticMoverScript.get();
  if (!mover) return;
  // The linked command is only tested for presence, not called; without it even a correct decision
  // leaves the player unattached.
  if (!linkedDecisionCommand) {
    vr::logLine("ERROR: If using a kinematicMover, a decision command must be linked!");
    return;
  }
  // After a wrong decision the mover's animation does not start either, since attaching is what
  // triggers it.
  if (decisionWasCorrect) mover->AttachSlaveTransform(playerTransform);
}
