/*
 * Runs two timers while shaking: one spaces the random offsets, the other ends a COUNT shake. Each
 * offset is added to the pose captured in onStart and not to the current one, so the node does not
 * drift, and StopShaking can put that same pose back.
 */
#include "ui/menu_shaker.h"

#include "ui/menu_support.h"
#include "platform/base/random.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

namespace {
// The range is a half-width: 0.5 draws from -0.5 to 0.5.
float spread(float range) { return vr::Random::rangeFloat(-range, range); }
}  // namespace

void clMenuShaker::declare(vr::TypeBuilder<clMenuShaker>& t) {
  t.field<&clMenuShaker::shakeMode>("shakeMode")
      .field<&clMenuShaker::currentState>("currentState")
      .field<&clMenuShaker::target>("target")
      .field<&clMenuShaker::autoStart>("autoStart")
      .field<&clMenuShaker::shakeDuration>("shakeDuration")
      .field<&clMenuShaker::frequency>("frequency")
      .field<&clMenuShaker::doTranslation>("doTranslation")
      .field<&clMenuShaker::xRange>("xRange")
      .field<&clMenuShaker::yRange>("yRange")
      .field<&clMenuShaker::zRange>("zRange")
      .field<&clMenuShaker::doRotation>("doRotation")
      .field<&clMenuShaker::rotRangeX>("rotRangeX")
      .field<&clMenuShaker::rotRangeY>("rotRangeY")
      .field<&clMenuShaker::rotRangeZ>("rotRangeZ");
}

void clMenuShaker::onStart() {
  if (!target) target = node().ref();
  elapsedTime = 0;
  shakeDurationElapsedTime = 0;
  originalLocalPosition = target->localPosition();
  originalLocalRotation = target->localEulerAngles();
  // autoStart alone decides the state here, so an authored currentState is overwritten.
  currentState = autoStart ? eShakeState::SHAKING : eShakeState::IDLE;
}

void clMenuShaker::StartShaking() {
  elapsedTime = 0;
  shakeDurationElapsedTime = 0;
  currentState = eShakeState::SHAKING;
}

void clMenuShaker::StopShaking() {
  mRestore();
  currentState = eShakeState::IDLE;
}

void clMenuShaker::mRestore() {
  if (vr::SceneNode* n = target.get()) {
    // Both parts are written even if only one is shaken, so a rotation set by other code since
    // onStart is undone too.
    n->setLocalPosition(originalLocalPosition);
    n->setLocalEulerAngles(originalLocalRotation);
  }
}

void clMenuShaker::onUpdate() {
  if (currentState != eShakeState::SHAKING) return;
  vr::SceneNode* n = target.get();
  if (!n) return;
  const float dt = clMenuSupport::frameStep();
  elapsedTime += dt;
  shakeDurationElapsedTime += dt;
  if (elapsedTime >= frequency) {
    // The excess over the interval is dropped: with frequency 0.1 and steps of 0.016 s a new
    // offset comes every seventh frame, at 0.112 s.
    elapsedTime = 0;
    if (doTranslation) {
      // Separate declarators fix the order of the draws as x, y, z, which function arguments would
      // not.
      const float x = spread(xRange), y = spread(yRange), z = spread(zRange);
      n->setLocalPosition(originalLocalPosition + vr::Vec3{x, y, z});
    }
    if (doRotation) {
      const float x = spread(rotRangeX), y = spread(rotRangeY), z = spread(rotRangeZ);
      n->setLocalEulerAngles(originalLocalRotation + vr::Vec3{x, y, z});
    }
  }
  if (shakeMode == eShakeMode::COUNT && shakeDurationElapsedTime >= shakeDuration) StopShaking();
}
