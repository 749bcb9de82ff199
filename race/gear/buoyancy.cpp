/*
 * Moves a node around a recorded rest pose with two bouncing timers, one for height and one for
 * the z angle. Start draws ranges and times, then records the pose; each update checks the camera
 * distance, steps the timers and writes the pose from the eased blends. Being too far ahead of the
 * camera sets a flag that makes the next update in range draw new ranges and record the pose
 * again.
 */
#include "race/gear/buoyancy.h"

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "race/gear/gear_links.h"
#include "core/interpolator.h"

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void clBuoyancy::declare(vr::TypeBuilder<clBuoyancy>& t) {
  t.field<&clBuoyancy::axisTiltZ>("axisTiltZ")
      .field<&clBuoyancy::axisTiltRangeZ>("axisTiltRangeZ")
      .field<&clBuoyancy::axisTiltRandZ>("axisTiltRandZ")
      .field<&clBuoyancy::dip>("dip")
      .field<&clBuoyancy::dipRange>("dipRange")
      .field<&clBuoyancy::dipRangeRand>("dipRangeRand")
      .field<&clBuoyancy::interpTime>("interpTime")
      .field<&clBuoyancy::interpRandRange>("interpRandRange")
      .field<&clBuoyancy::useCamRange>("useCamRange")
      .field<&clBuoyancy::camActivationRangeZ>("camActivationRangeZ");
}

// With the defaults 1 and 0.5 the result lies between 1 and 1.5 seconds. Because it is above 0,
// mStepTimer can divide by it.
float clBuoyancy::mDrawTime() const {
  const float t = interpTime + vr::Random::rangeFloat(0, interpRandRange);
  // A negative time would run the timer backwards forever: refused like 0.
  if (t <= 0) {
    vr::logLine("ERROR: interpolation time cannot be zero! overriding to 1.0f");
    return cFALLBACK_TIME;
  }
  return t;
}

void clBuoyancy::mDrawRanges() {
  if (axisTiltZ) finalTiltRange = axisTiltRangeZ + vr::Random::rangeFloat(0, axisTiltRandZ);
  if (dip) finalDipRange = dipRange + vr::Random::rangeFloat(0, dipRangeRand);
}

// Half time is the middle of a swing: a blend of 0.5 gives lerp(-r, r, 0.5) = 0, so motion starts
// from the recorded pose without a jump.
void clBuoyancy::mRestartFromHere() {
  restZAngle = node().localEulerAngles().z;
  restHeight = node().localPosition().y;
  bobTimer = finalBobTime * 0.5f;
  tiltTimer = finalTiltTime * 0.5f;
  bobDirection = 1;
  tiltDirection = 1;
}

void clBuoyancy::onStart() {
  mDrawRanges();
  // Both times must be drawn before mRestartFromHere, which halves them.
  finalBobTime = mDrawTime();
  finalTiltTime = mDrawTime();
  mRestartFromHere();
  drawNewValues = false;
}

// Overshoot is cut off at either end, so the blend's input stays within 0 to 1. With aTime 1, a
// timer at 0.98 stepped by 0.05 stops at 1 and turns back.
float clBuoyancy::mStepTimer(float& aTimer, float& aDirection, float aTime, float aDt) {
  aTimer += aDt * aDirection;
  if (aTimer >= aTime) {
    aTimer = aTime;
    aDirection = -1;
  } else if (aTimer <= 0) {
    aTimer = 0;
    aDirection = 1;
  }
  return clInterpolator::LinearToCosInterpolation(aTimer / aTime);
}

void clBuoyancy::onUpdate() {
  float camZ = 0;
  // Without any camera there is nobody to hide the float from: it keeps moving.
  if (useCamRange && gear_links::mainCameraZ(camZ)) {
    const float dz = node().position().z - camZ;
    if (dz > camActivationRangeZ) {
      drawNewValues = true;
      return;
    }
    // Behind the camera the float freezes without setting drawNewValues, so it would resume with
    // its old ranges.
    if (dz < 0) return;
    if (drawNewValues) {
      // Only the ranges are drawn again; the swing times from onStart stay.
      mDrawRanges();
      mRestartFromHere();
      drawNewValues = false;
    }
  }
  const float dt = vr::Time::deltaTime();
  bobBlend = mStepTimer(bobTimer, bobDirection, finalBobTime, dt);
  if (axisTiltZ) {
    tiltBlend = mStepTimer(tiltTimer, tiltDirection, finalTiltTime, dt);
    const vr::Vec3 e = node().localEulerAngles();
    // Set from the rest angle rather than added to the current one, so frames don't accumulate
    // error.
    node().setLocalEulerAngles({e.x, e.y, restZAngle + lerp(-finalTiltRange, finalTiltRange, tiltBlend)});
  }
  if (dip) {
    const vr::Vec3 p = node().localPosition();
    node().setLocalPosition({p.x, restHeight + lerp(-finalDipRange, finalDipRange, bobBlend), p.z});
  }
}
