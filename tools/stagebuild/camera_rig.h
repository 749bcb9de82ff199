#pragma once
// The filming camera: the lens read from the start scene and the pose along the drive.
#include "tools/stagebuild/stage_desc.h"

#include <array>
#include <string>

namespace stagebuild {

constexpr int kVideoWidth = 768;
constexpr int kVideoHeight = 1024;
constexpr int kFps = 30;

struct Lens {
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.3f, farPlane = 1000;
  float aspect() const { return float(kVideoWidth) / float(kVideoHeight); }
};

// The "MainCamera" node's Camera component of content/Scenes/Start.json.
Lens loadLens(const std::string& startScenePath);

struct D3 {
  double x = 0, y = 0, z = 0;
};

struct Pose {
  D3 position;
  D3 euler;  // degrees, applied z, then x, then y
};

// Rotation matrix (rows) of Euler degrees applied z, then x, then y: R = Ry * Rx * Rz.
using Mat3 = std::array<std::array<double, 3>, 3>;
Mat3 eulerMatrix(const D3& deg);
// Angle in degrees between two rotations.
double rotationAngleDeg(const Mat3& a, const Mat3& b);

// The true camera pose at video time t (seconds).
Pose rigPose(const StageDesc& d, double t);
// Where the cursor (the player's car) should be at video time t.
D3 cursorPath(const StageDesc& d, double t);

}  // namespace stagebuild
