#include "tools/stagebuild/keyframes.h"

#include "platform/math/quat.h"

#include <algorithm>
#include <cmath>

namespace stagebuild {
namespace {

// Values go through the template as decimal text; round them the same way here.
float rounded(double v, double step) { return float(std::round(v / step) * step); }

vr::Vec3 v3(const D3& a, double step) { return {rounded(a.x, step), rounded(a.y, step), rounded(a.z, step)}; }

Keyframe keyAt(const StageDesc& d, const Lens& lens, int frame) {
  double t = double(frame) / kFps;
  Pose p = rigPose(d, t);
  Keyframe k;
  k.time = rounded(t, 1e-5);
  k.cameraPosition = v3(p.position, 1e-4);
  k.cameraRotation = v3(p.euler, 1e-4);
  k.farPlane = int(std::lround(lens.farPlane));
  return k;
}

double lerp(double a, double b, double u) { return a + (b - a) * u; }

// Worst blend error of the rig between frames a and b, with exact (unrounded) end poses.
bool spanFits(const StageDesc& d, int a, int b) {
  Pose pa = rigPose(d, double(a) / kFps), pb = rigPose(d, double(b) / kFps);
  for (int f = a + 1; f < b; ++f) {
    double u = double(f - a) / (b - a);
    Pose tru = rigPose(d, double(f) / kFps);
    D3 pos{lerp(pa.position.x, pb.position.x, u), lerp(pa.position.y, pb.position.y, u),
           lerp(pa.position.z, pb.position.z, u)};
    D3 eul{lerp(pa.euler.x, pb.euler.x, u), lerp(pa.euler.y, pb.euler.y, u), lerp(pa.euler.z, pb.euler.z, u)};
    double dp = std::sqrt((pos.x - tru.position.x) * (pos.x - tru.position.x) +
                          (pos.y - tru.position.y) * (pos.y - tru.position.y) +
                          (pos.z - tru.position.z) * (pos.z - tru.position.z));
    double dr = rotationAngleDeg(eulerMatrix(eul), eulerMatrix(tru.euler));
    if (dp > 0.5 * d.tolPosition || dr > 0.5 * d.tolRotation) return false;
  }
  return true;
}

}  // namespace

Timing stageTiming(const StageDesc& d) {
  Timing tm;
  tm.frameCount = int(std::lround(d.duration * kFps));
  tm.length = float(double(tm.frameCount) / kFps);
  return tm;
}

std::vector<Keyframe> fitKeyframes(const StageDesc& d, const Lens& lens, const Timing& tm) {
  const int maxGap = std::max(1, int(std::lround(d.maxKeyframeGap * kFps)));
  std::vector<int> frames{0};
  int a = 0;
  // The last keyframe sits on the end of the video, where the race holds its pose.
  while (a < tm.frameCount) {
    int b = std::min(a + maxGap, tm.frameCount);
    while (b > a + 1 && !spanFits(d, a, b)) --b;
    frames.push_back(b);
    a = b;
  }
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < frames.size(); ++i) {
    Keyframe k = keyAt(d, lens, frames[i]);
    // The cursor target is time times the current motion delta: aim it at the path point where
    // this keyframe hands over (the path runs through the origin, so any point of it will do).
    int next = frames[std::min(i + 1, frames.size() - 1)];
    double tn = std::max(double(next) / kFps, 1.0 / kFps);
    D3 c = cursorPath(d, tn);
    k.motionDelta = {rounded(c.x / tn, 1e-5), rounded(c.y / tn, 1e-5), rounded(c.z / tn, 1e-5)};
    keys.push_back(k);
  }
  return keys;
}

PlayedPose playedPose(const std::vector<Keyframe>& keys, int frame, const Timing& tm) {
  PlayedPose p;
  float share = float(frame) / float(tm.frameCount);
  float t = 0.f + (tm.length - 0.f) * share;
  int i = 0;
  for (int k = 0; k < int(keys.size()); ++k)
    if (keys[k].time <= t) i = k;
  int n = i + 1 < int(keys.size()) ? i + 1 : i;
  float a = keys[i].time, b = keys[n].time;
  float u = a != b ? (t - a) / (b - a) : 0.f;
  u = std::clamp(u, 0.f, 1.f);
  p.time = t;
  p.index = i;
  p.position = vr::Vec3::lerp(keys[i].cameraPosition, keys[n].cameraPosition, u);
  p.euler = vr::Vec3::lerp(keys[i].cameraRotation, keys[n].cameraRotation, u);
  p.farPlane = float(keys[i].farPlane) + float(keys[n].farPlane - keys[i].farPlane) * u;
  p.cursorTarget = keys[i].motionDelta * t;
  return p;
}

CheckReport checkKeyframes(const StageDesc& d, const std::vector<Keyframe>& keys, const Timing& tm) {
  CheckReport r;
  for (int f = 0; f <= tm.frameCount; ++f) {
    PlayedPose p = playedPose(keys, f, tm);
    double t = double(f) / kFps;
    Pose tru = rigPose(d, t);
    double dx = p.position.x - tru.position.x, dy = p.position.y - tru.position.y, dz = p.position.z - tru.position.z;
    double dp = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The race turns the Euler angles with the shared quaternion; compare that rotation.
    vr::Quat q = vr::Quat::euler(p.euler);
    vr::Vec3 fx = q * vr::Vec3{1, 0, 0}, fy = q * vr::Vec3{0, 1, 0}, fz = q * vr::Vec3{0, 0, 1};
    Mat3 played{{{fx.x, fy.x, fz.x}, {fx.y, fy.y, fz.y}, {fx.z, fy.z, fz.z}}};
    double dr = rotationAngleDeg(played, eulerMatrix(tru.euler));
    D3 c = cursorPath(d, t);
    double cx = p.cursorTarget.x - c.x, cy = p.cursorTarget.y - c.y, cz = p.cursorTarget.z - c.z;
    double dc = std::sqrt(cx * cx + cy * cy + cz * cz);
    if (dp > r.worstPosition) { r.worstPosition = dp; r.worstPositionFrame = f; }
    if (dr > r.worstRotation) { r.worstRotation = dr; r.worstRotationFrame = f; }
    if (dc > r.worstCursor) { r.worstCursor = dc; r.worstCursorFrame = f; }
  }
  return r;
}

}  // namespace stagebuild
