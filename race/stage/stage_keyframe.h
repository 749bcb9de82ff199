#pragma once
// The records of a video stage: keyframes authored along the video (where the filming camera
// was and how fast the road moved), the edit switches, the gameplay markers and the playhead.
#include <cstdint>
#include <vector>

#include "platform/math/vec.h"
#include "platform/scene/handle.h"
#include "platform/templates/field_codec.h"

// One moment of the video: from keyframeTime on, until the next keyframe.
struct stStageKeyframe {
  float keyframeTime = 0;       // seconds of video time at which this keyframe starts
  float keyframeActivated = 0;  // reserved
  vr::Vec3 motionDelta;         // cursor displacement per second of video time
  vr::Vec3 cameraPosition;      // world position of the filming camera
  vr::Vec3 cameraRotation;      // Euler angles in degrees
  int32_t cameraFarPlane = 0;   // far clip distance in units; 0 keeps the camera's own

  static void declareFields(vr::RecordFields<stStageKeyframe>& f) {
    f.add<&stStageKeyframe::keyframeTime>("keyframeTime", 0, 1e6);
    f.add<&stStageKeyframe::keyframeActivated>("keyframeActivated");
    f.add<&stStageKeyframe::motionDelta>("motionDelta");
    f.add<&stStageKeyframe::cameraPosition>("cameraPosition");
    f.add<&stStageKeyframe::cameraRotation>("cameraRotation");
    f.add<&stStageKeyframe::cameraFarPlane>("cameraFarPlane", 0, 1e9);
  }
};

// A stage cannot be raced without keyframes (every step reads keyframe 0 on), nor on keyframes
// out of time order (the pose is looked up by time), so a template that writes an empty or
// unordered list fails to load, naming its file and the field.
namespace vr {
template <>
struct Codec<std::vector<stStageKeyframe>> {
  using Staged = std::vector<Codec<stStageKeyframe>::Staged>;
  static bool stage(const Value& v, Staged& out, StageContext& ctx);
  static void apply(const Staged& s, std::vector<stStageKeyframe>& out, CloneContext& ctx);
};
}  // namespace vr

struct stEditorParams {
  float videoTime = 0;
  int32_t keyframeIndex = 0;              // current keyframe, written by every stage update
  std::vector<stStageKeyframe> keyframes;  // ordered by keyframeTime

  static void declareFields(vr::RecordFields<stEditorParams>& f) {
    f.add<&stEditorParams::videoTime>("videoTime");
    f.add<&stEditorParams::keyframeIndex>("keyframeIndex");
    f.add<&stEditorParams::keyframes>("keyframes");
  }
};

// Authoring switches (reserved).
struct stEditMode {
  bool updateCamera = false;
  bool updateCursor = false;

  static void declareFields(vr::RecordFields<stEditMode>& f) {
    f.add<&stEditMode::updateCamera>("updateCamera");
    f.add<&stEditMode::updateCursor>("updateCursor");
  }
};

struct stGamePlayParams {
  vr::NodeRef playerMin, playerMax;  // left and right road edges, read by the car at start
  // A rate of 0 or less would stop the video for good: templates are held to 0.01 .. 100.
  float playerMinSpeed = 0.7f;       // the car's coasting playback rate
  float playerMaxSpeed = 1.0f;       // the car's full playback rate
  vr::NodeRef finishLine;

  static void declareFields(vr::RecordFields<stGamePlayParams>& f) {
    f.add<&stGamePlayParams::playerMin>("playerMin");
    f.add<&stGamePlayParams::playerMax>("playerMax");
    f.add<&stGamePlayParams::playerMinSpeed>("playerMinSpeed", 0.01, 100);
    f.add<&stGamePlayParams::playerMaxSpeed>("playerMaxSpeed", 0.01, 100);
    f.add<&stGamePlayParams::finishLine>("finishLine");
  }
};

struct stPlayhead {
  double videoTime = 0;         // seconds played
  int32_t frame = 0;            // current video frame
  float playbackSpeed = 1;
  float timePerFrame = 1.f / 15.f;  // real seconds per video frame at the current speed
  float frameElapsedTime = 0;   // time accumulated towards the next frame
  bool paused = true;
};

// The pose of the filming camera at one video time, blended between two keyframes.
struct stStagePose {
  int32_t index = 0;      // current keyframe
  int32_t next = 0;       // the keyframe blended towards (index itself past the last one)
  float blend = 0;        // 0 at index, 1 at next
  vr::Vec3 cursorTarget;  // video time x the current keyframe's motionDelta
  vr::Vec3 position;
  vr::Vec3 rotation;      // Euler degrees
  float farPlane = 0;
};
