/*
 * Carries another node, the slave, along with an animated obstacle. AttachSlaveTransform starts
 * the animation and hangs the slave on the carrier, onLateUpdate can hold its pose while it rides,
 * and ANIM_EV_ANIMATION_ENDED gives it back to its former parent. The slave hears of attachment,
 * stages and release through handlers called by name, with this mover as the argument.
 */
#include "race/actors/kinetic_mover.h"

#include "platform/anim/animator.h"
#include "platform/math/quat.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"

void clKineticMover::declare(vr::TypeBuilder<clKineticMover>& t) {
  t.field<&clKineticMover::animator>("animator")
      .field<&clKineticMover::moverTransform>("moverTransform")
      .field<&clKineticMover::useIK>("useIK")
      .field<&clKineticMover::ikHandPivot_L>("ikHandPivot_L")
      .field<&clKineticMover::ikHandPivot_R>("ikHandPivot_R")
      .field<&clKineticMover::ikOverrideRotation>("ikOverrideRotation")
      .field<&clKineticMover::ikRotationPivot_L>("ikRotationPivot_L")
      .field<&clKineticMover::ikRotationPivot_R>("ikRotationPivot_R")
      .field<&clKineticMover::zeroSlaveRotationEachFrame>("zeroSlaveRotationEachFrame")
      .field<&clKineticMover::captureInitialSlaveRotation>("captureInitialSlaveRotation")
      .field<&clKineticMover::slaveRotationVector>("slaveRotationVector")
      .field<&clKineticMover::zeroSlaveLocalPosEachFrame>("zeroSlaveLocalPosEachFrame")
      .field<&clKineticMover::captureInitialSlaveLocalPos>("captureInitialSlaveLocalPos")
      .field<&clKineticMover::slaveLocalPositionVector>("slaveLocalPositionVector");
  t.handler<&clKineticMover::ANIM_EV_ANIMATION_ENDED>("ANIM_EV_ANIMATION_ENDED")
      .handler<&clKineticMover::ANIM_EV_ANIMATION_STAGE>("ANIM_EV_ANIMATION_STAGE");
}

void clKineticMover::onStart() {
  if (vr::Animator* a = animator.get()) a->setTrigger(cANIM_PARAM_RESET_OBSTACLE);
  hasSlave = false;
  animationStarted = false;
}

void clKineticMover::AttachSlaveTransform(vr::SceneNode* t) {
  if (!t || t->isDestroying()) return;
  slaveTransform = t;
  if (vr::Animator* a = animator.get()) a->setTrigger(cANIM_PARAM_START_OBSTACLE);
  animationStarted = true;
  // The parent has to be saved before the move below, or the release would put the slave back on
  // the carrier.
  slaveParentBackup = t->parent();
  // Without a carrier node the slave rides on the mover's own node.
  vr::SceneNode* carrier = moverTransform ? moverTransform.get() : &node();
  t->setParent(carrier, true);
  // The handler runs before the captures, so a pose that it gives the slave is the one captured.
  t->world().callHandlers(*t, cHANDLER_ATTACH, vr::HandlerArg::of(*this));
  // Read after the change of parent, so the position is relative to the carrier. It replaces the
  // value set in the scene.
  if (captureInitialSlaveLocalPos) slaveLocalPositionVector = t->localPosition();
  if (captureInitialSlaveRotation) slaveRotationVector = t->eulerAngles();
  hasSlave = true;
}

void clKineticMover::ReleaseSlave() {
  vr::SceneNode* t = slaveTransform.get();
  if (t && !t->isDestroying()) {
    t->setParent(slaveParentBackup.get(), true);
    t->world().callHandlers(*t, cHANDLER_RELEASE, vr::HandlerArg::of(*this));
  }
  // Cleared even when the slave is already gone, so the late update stops in either case.
  hasSlave = false;
}

void clKineticMover::onLateUpdate() {
  if (!hasSlave) return;
  vr::SceneNode* t = slaveTransform.get();
  if (!t) {
    hasSlave = false;  // the slave was destroyed while carried
    return;
  }
  // With capture on, this holds the slave at the offset it had when attached; otherwise at the
  // offset from the scene.
  if (zeroSlaveLocalPosEachFrame) t->setLocalPosition(slaveLocalPositionVector);
  if (zeroSlaveRotationEachFrame) t->setRotation(vr::Quat::euler(slaveRotationVector));
}

void clKineticMover::ANIM_EV_ANIMATION_ENDED() {
  // The slave leaves the carrier before the reset is triggered, so the obstacle's return does not
  // carry it along.
  ReleaseSlave();
  if (vr::Animator* a = animator.get()) a->setTrigger(cANIM_PARAM_RESET_OBSTACLE);
  animationStarted = false;
}

void clKineticMover::ANIM_EV_ANIMATION_STAGE() {
  vr::SceneNode* t = slaveTransform.get();
  if (t && !t->isDestroying()) t->world().callHandlers(*t, cHANDLER_STAGE, vr::HandlerArg::of(*this));
}
