/*
 * Computes the angle afresh each frame as the starting rotation plus rotationVector times a
 * running clock, so rounding errors do not build up in the node's rotation.
 */
#include "ui/rotate_over_time.h"

#include "ui/menu_support.h"
#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "core/interpolator.h"

void clRotateOverTime::declare(vr::TypeBuilder<clRotateOverTime>& t) {
  t.field<&clRotateOverTime::rotationVector>("rotationVector")
      .field<&clRotateOverTime::randomDirection>("randomDirection")
      .field<&clRotateOverTime::local>("local")
      .field<&clRotateOverTime::generateRandomRotationVector>("generateRandomRotationVector")
      .field<&clRotateOverTime::generatedRandomForce>("generatedRandomForce");
}

void clRotateOverTime::onStart() {
  vr::SceneNode& n = node();
  if (generateRandomRotationVector) {
    n.setLocalEulerAngles(vr::Random::insideUnitSphere());
    rotationVector = vr::Random::insideUnitSphere() * generatedRandomForce;
  }
  initialRotation = n.eulerAngles();
  rotationDirection = 1;
  if (randomDirection && vr::Random::rangeInt(0, 2) == 1) rotationDirection = -1;
  // The clock starts at the current game time, not 0: started at 10 s with 30 degrees per second,
  // the node's first update already lies about 300 degrees on.
  t = float(vr::Time::time());
}

void clRotateOverTime::onUpdate() {
  t += clMenuSupport::frameStep() * clInterpolator::engineScrollFactor();
  const float k = randomDirection ? t * rotationDirection : t;
  const vr::Vec3 euler = initialRotation + rotationVector * k;
  // randomDirection takes precedence over local: with both set the angles are applied in world
  // space.
  if (!randomDirection && local)
    node().setLocalEulerAngles(euler);
  else
    node().setEulerAngles(euler);
}
