#pragma once
// One frame's camera for the renderer: the rig's pose with the start scene's lens, mapping
// sample coordinates of a w x h buffer to world rays and world points to samples.
// The camera looks along its local +z with +y up and +x to the right of the picture.
#include "platform/math/vec.h"
#include "tools/stagebuild/camera_rig.h"

namespace stagebuild {

struct View {
  vr::Vec3 pos;
  vr::Vec3 right, up, forward;  // camera axes in world space
  float tanX = 1, tanY = 1;     // half extents of the picture at distance 1
  int w = 1, h = 1;             // sample buffer size

  View(const Pose& pose, const Lens& lens, int width, int height);

  // World direction (not normalised, local z = 1) through the sample position (sx, sy),
  // measured in samples from the top-left corner.
  vr::Vec3 ray(float sx, float sy) const {
    float nx = (2.f * sx / float(w) - 1.f) * tanX, ny = (1.f - 2.f * sy / float(h)) * tanY;
    return forward + right * nx + up * ny;
  }
  vr::Vec3 toCamera(vr::Vec3 p) const {
    vr::Vec3 d = p - pos;
    return {vr::Vec3::dot(d, right), vr::Vec3::dot(d, up), vr::Vec3::dot(d, forward)};
  }
  // Sample position of a camera-space point in front of the camera.
  float screenX(vr::Vec3 c) const { return (c.x / (c.z * tanX) * 0.5f + 0.5f) * float(w); }
  float screenY(vr::Vec3 c) const { return (0.5f - c.y / (c.z * tanY) * 0.5f) * float(h); }
};

}  // namespace stagebuild
