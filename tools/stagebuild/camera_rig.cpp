/*
 * Reads the perspective lens from the scene JSON and computes the camera's pose as a closed
 * formula of time. rigPose keeps no state between calls, so times may be asked for in any order,
 * which keyframe fitting and checking rely on. Its Euler angles become matrices through
 * eulerMatrix, and rotationAngleDeg measures how far two such matrices differ.
 */
#include "tools/stagebuild/camera_rig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace stagebuild {

// The first Camera on a node named MainCamera wins; a matching node without one is passed over and
// the search goes on. A missing lens field makes at() throw, so the Lens defaults never stand in
// for it.
Lens loadLens(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot open " + path);
  nlohmann::json j = nlohmann::json::parse(in);
  for (const auto& n : j.at("nodes")) {
    if (n.value("name", "") != "MainCamera") continue;
    for (const auto& c : n.value("components", nlohmann::json::array())) {
      if (c.value("type", "") != "Camera") continue;
      const auto& f = c.at("fields");
      Lens l;
      l.fieldOfView = f.at("fieldOfView").get<float>();
      l.nearPlane = f.at("nearPlane").get<float>();
      l.farPlane = f.at("farPlane").get<float>();
      if (f.value("orthographic", false)) throw std::runtime_error(path + ": MainCamera must be a perspective camera");
      return l;
    }
  }
  throw std::runtime_error(path + ": no node \"MainCamera\" with a Camera component");
}

Mat3 eulerMatrix(const D3& deg) {
  const double k = M_PI / 180.0;
  double cx = std::cos(deg.x * k), sx = std::sin(deg.x * k);
  double cy = std::cos(deg.y * k), sy = std::sin(deg.y * k);
  double cz = std::cos(deg.z * k), sz = std::sin(deg.z * k);
  Mat3 rx{{{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}}};
  Mat3 ry{{{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}}};
  Mat3 rz{{{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}}};
  auto mul = [](const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int m = 0; m < 3; ++m) r[i][j] += a[i][m] * b[m][j];
    return r;
  };
  // The rightmost factor acts first on a column vector. A yaw of 90 turns forward (0, 0, 1) into
  // (1, 0, 0), the sign rigPose needs to steer towards positive x.
  return mul(ry, mul(rx, rz));
}

double rotationAngleDeg(const Mat3& a, const Mat3& b) {
  // trace(a^T b) = 1 + 2 cos(angle)
  double tr = 0;
  for (int i = 0; i < 3; ++i)
    for (int m = 0; m < 3; ++m) tr += a[m][i] * b[m][i];
  double c = std::clamp((tr - 1.0) * 0.5, -1.0, 1.0);
  // acos loses precision near 1; use the sine from the skew part as well.
  double s = 0;
  {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int m = 0; m < 3; ++m) r[i][j] += a[m][i] * b[m][j];
    // The vector of the skew part has length 2 sin(angle). For a quarter turn about z, vz is 2 and
    // the trace 1, so s = 1, c = 0 and atan2 gives 90.
    double vx = r[2][1] - r[1][2], vy = r[0][2] - r[2][0], vz = r[1][0] - r[0][1];
    s = 0.5 * std::sqrt(vx * vx + vy * vy + vz * vz);
  }
  return std::atan2(s, c) * 180.0 / M_PI;
}

Pose rigPose(const StageDesc& d, double t) {
  const CameraRig& r = d.rig;
  const double w1 = 2 * M_PI / r.swayPeriod, w2 = 2 * M_PI / r.swayPeriod2, wb = 2 * M_PI / r.bobPeriod;
  // The sway eases in over the first seconds so the drive starts centred and still.
  const double ramp = t < 3 ? 0.5 - 0.5 * std::cos(M_PI * t / 3) : 1.0;
  // Derivative of ramp. It is 0 at t = 3, just as ramp reaches 1, so vx and the yaw taken from it
  // do not jump there.
  const double dramp = t < 3 ? 0.5 * M_PI / 3 * std::sin(M_PI * t / 3) : 0.0;
  const double sway = r.swayAmp * std::sin(w1 * t) + r.swayAmp2 * std::sin(w2 * t + 1.3);
  const double dsway = r.swayAmp * w1 * std::cos(w1 * t) + r.swayAmp2 * w2 * std::cos(w2 * t + 1.3);
  const double ddsway = -r.swayAmp * w1 * w1 * std::sin(w1 * t) - r.swayAmp2 * w2 * w2 * std::sin(w2 * t + 1.3);
  const double x = ramp * sway;
  const double vx = ramp * dsway + dramp * sway;
  const double ax = ramp * ddsway + 2 * dramp * dsway;  // ramp'' term is small; omitted on purpose
  Pose p;
  p.position = {x, r.height + ramp * r.bobAmp * std::sin(wb * t), d.speed * t - r.behind};
  p.euler.x = r.pitch + ramp * r.pitchBob * std::sin(wb * t + 0.7);
  p.euler.y = r.yawGain * std::atan2(vx, double(d.speed)) * 180.0 / M_PI;
  p.euler.z = -r.rollGain * ax;
  return p;
}

D3 cursorPath(const StageDesc& d, double t) { return {0, 0, d.speed * t}; }

}  // namespace stagebuild
