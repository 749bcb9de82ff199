#pragma once
// Keyframes of a stage: fitted to the camera rig, and read back the way the race plays them.
#include "platform/math/vec.h"
#include "tools/stagebuild/camera_rig.h"

#include <vector>

namespace stagebuild {

struct Keyframe {
  float time = 0;
  vr::Vec3 motionDelta, cameraPosition, cameraRotation;
  int farPlane = 1000;
};

struct Timing {
  int frameCount = 0;  // frames in the video
  float length = 0;    // seconds
};
Timing stageTiming(const StageDesc& d);

// Picks keyframes on video frames so that linear blending stays within half the tolerance.
std::vector<Keyframe> fitKeyframes(const StageDesc& d, const Lens& lens, const Timing& tm);

// The pose the race shows at a playhead frame: the stage time is the frame's share of the
// length, the current keyframe is the last one that has started, the camera blends linearly
// towards the next one, and the cursor target is time times the current motion delta.
struct PlayedPose {
  float time = 0;
  int index = 0;
  vr::Vec3 position, euler, cursorTarget;
  float farPlane = 0;
};
PlayedPose playedPose(const std::vector<Keyframe>& keys, int frame, const Timing& tm);

struct CheckReport {
  double worstPosition = 0, worstRotation = 0, worstCursor = 0;
  int worstPositionFrame = 0, worstRotationFrame = 0, worstCursorFrame = 0;
};
// Compares the played pose with the rig at every frame up to the end of the video.
CheckReport checkKeyframes(const StageDesc& d, const std::vector<Keyframe>& keys, const Timing& tm);

}  // namespace stagebuild
