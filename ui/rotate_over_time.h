#pragma once
// Turns a node continuously: its Euler angles are the ones it had before the first frame plus
// rotationVector (degrees per second per axis) times a running time that starts at the game
// time since start and grows by the menu frame step times the race's scroll factor.
// Optionally a random start pose and vector, and a random sense of turning (world rotation
// then). Draws from the global random generator.
#include "platform/math/vec.h"
#include "platform/scene/component.h"

namespace vr {
template <class T>
class TypeBuilder;
}

class clRotateOverTime : public vr::Behaviour {
  VR_TYPE(clRotateOverTime, vr::Behaviour)

 public:
  static void declare(vr::TypeBuilder<clRotateOverTime>& t);

  vr::Vec3 rotationVector;  // degrees per second per axis
  bool randomDirection = false;
  bool local = false;  // write the local rotation (only without randomDirection)
  bool generateRandomRotationVector = false;
  float generatedRandomForce = 5;

  float runningTime() const { return t; }
  float direction() const { return rotationDirection; }

 protected:
  void onStart() override;
  void onUpdate() override;

 private:
  vr::Vec3 initialRotation;  // world Euler degrees
  float rotationDirection = 1;
  float t = 0;
};
