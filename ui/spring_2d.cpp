/*
 * Moves a point towards a target with a velocity that is carried between steps and damped. The
 * setters switch to moving; Process then advances p1 until distance and velocity are both small,
 * puts it on the target and goes idle. Writing p0 directly neither moves the target nor wakes the
 * spring.
 */
#include "ui/spring_2d.h"

#include <algorithm>
#include <cmath>

#include "ui/menu_support.h"
#include "platform/templates/type_registry.h"

void clSpring2D::declare(vr::TypeBuilder<clSpring2D>& t) {
  t.field<&clSpring2D::p0>("p0")
      .field<&clSpring2D::p1>("p1")
      .field<&clSpring2D::dampFactor>("dampFactor")
      .field<&clSpring2D::springForce>("springForce")
      .field<&clSpring2D::nearRadius>("nearRadius");
}

void clSpring2D::onCreate() {
  currentState = SPRING_STATE::STATE_IDLE;
  pTarget = p0;
  restDist = {};
  energy = {};
  tolerance = 0.01f;
  isNearRadius = false;
}

void clSpring2D::Process() { Process(clMenuSupport::frameStep()); }

void clSpring2D::Process(float dt) {
  if (currentState == SPRING_STATE::STATE_IDLE) return;
  dt = std::min(dt, cMAX_STEP);
  const vr::Vec2 f = (pTarget - p1) * springForce;
  // With the default factors, a distance of 1 and dt 0.1: f = 2, e = 1.6, p1 moves 0.36 and 1.28
  // is carried on.
  const vr::Vec2 e = energy + f * dampFactor;
  p1 = p1 + (f + e) * dt;
  energy = e * dampFactor;
  const float d = vr::Vec2::distance(pTarget, p1);
  isNearRadius = d < nearRadius;
  // Distance alone is not enough: p1 may be crossing the target at speed and still has to swing
  // back.
  if (d <= tolerance && std::fabs(energy.x) < tolerance && std::fabs(energy.y) < tolerance) {
    p1 = pTarget;
    energy = {};
    currentState = SPRING_STATE::STATE_IDLE;
  }
}

void clSpring2D::SetP0(vr::Vec2 p) {
  p0 = p;
  pTarget = p0 + restDist;
  energy = {};
  currentState = SPRING_STATE::STATE_MOVING;
}

void clSpring2D::SetP1(vr::Vec2 p) {
  p1 = p;
  energy = {};
  currentState = SPRING_STATE::STATE_MOVING;
}

// Unlike SetP0 and SetP1, this keeps the carried velocity.
void clSpring2D::SetParams(vr::Vec2 p0_, vr::Vec2 p1_, vr::Vec2 restDist_, float dampFactor_, float springForce_,
                           float tolerance_) {
  p0 = p0_;
  p1 = p1_;
  restDist = restDist_;
  dampFactor = dampFactor_;
  springForce = springForce_;
  tolerance = tolerance_;
  pTarget = p0 + restDist;
  currentState = SPRING_STATE::STATE_MOVING;
}
