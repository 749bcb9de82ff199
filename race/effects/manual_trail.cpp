/*
 * Computes the points of a trail in world space and hands them to the line renderer. onStart()
 * sizes the position and velocity lists alike, and onUpdate() then moves the points from front to
 * back, each with its own velocity kept between frames.
 */
#include "race/effects/manual_trail.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"

void clManualTrail::declare(vr::TypeBuilder<clManualTrail>& t) {
  t.field<&clManualTrail::trailResolution>("trailResolution")
      .field<&clManualTrail::lineRenderer>("lineRenderer")
      .field<&clManualTrail::offset>("offset")
      .field<&clManualTrail::localDirectionToUse>("localDirectionToUse")
      .field<&clManualTrail::lagTime>("lagTime");
}

vr::Vec3 clManualTrail::mFacing() const {
  switch (localDirectionToUse) {
    case LocalDirections::XAxis:
      return node().right();
    case LocalDirections::YAxis:
      return node().up();
    case LocalDirections::ZAxis:
      return node().forward();
  }
  // Logged on every step while the value is invalid. The zero vector removes the spacing, so the
  // points draw together on the node.
  vr::logLine("The variable 'localDirectionToUse' on the 'ManualTrail' script, located on object " + node().name() +
              ", was somehow invalid. Please investigate!");
  return {0, 0, 0};
}

vr::Vec3 clManualTrail::SmoothDamp(vr::Vec3 current, vr::Vec3 target, vr::Vec3& velocity, float smoothTime,
                                   float dt) {
  // Keeps the division below finite when lagTime is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  // A frame without time leaves the velocity untouched and avoids dividing by dt further down.
  if (dt <= 0) return current;
  const float omega = 2.f / smoothTime;
  const float x = omega * dt;
  // Approximates e^-x without calling exp. For smoothTime 0.05 and dt 0.02, x is 0.8 and the
  // result about 0.449; a point at rest 1 unit from its target is then still about 0.81 away.
  const float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
  const vr::Vec3 change = current - target;
  const vr::Vec3 temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * exp;
  vr::Vec3 out = target + (change + temp) * exp;
  // No overshoot past the target.
  const vr::Vec3 toTarget = target - current, toOut = out - target;
  // A positive dot product means the point has passed the target. It is put on it, and as out then
  // equals target, the velocity becomes zero.
  if (toTarget.x * toOut.x + toTarget.y * toOut.y + toTarget.z * toOut.z > 0) {
    out = target;
    velocity = (out - target) / dt;
  }
  return out;
}

void clManualTrail::onStart() {
  if (!lineRenderer) lineRenderer = node().getComponent<vr::LineRenderer>();
  // A negative resolution gives no points, and onUpdate() then returns at once.
  const int n = std::max(0, int(trailResolution));
  facingDirection = mFacing();
  const vr::Vec3 p = node().position();
  lineSegmentPositions.assign(size_t(n), p);
  lineSegmentVelocities.assign(size_t(n), vr::Vec3{});
  for (int i = 0; i < n; ++i) lineSegmentPositions[size_t(i)] = p + facingDirection * (offset * float(i));
  if (vr::LineRenderer* lr = lineRenderer.get()) {
    // The points are world positions; in local space the node's own movement would be added again.
    lr->useWorldSpace = true;
    lr->setPositions(lineSegmentPositions);
  }
}

void clManualTrail::onUpdate() {
  if (lineSegmentPositions.empty()) return;
  facingDirection = mFacing();
  const float dt = vr::Time::deltaTime();
  lineSegmentPositions[0] = node().position();
  // Point i - 1 has already moved in this step, so the lag builds up along the trail.
  for (size_t i = 1; i < lineSegmentPositions.size(); ++i)
    lineSegmentPositions[i] = SmoothDamp(lineSegmentPositions[i], lineSegmentPositions[i - 1] + facingDirection * offset,
                                         lineSegmentVelocities[i], lagTime, dt);
  if (vr::LineRenderer* lr = lineRenderer.get()) lr->setPositions(lineSegmentPositions);
}
