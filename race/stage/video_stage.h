#pragma once
// The video stage: a recorded drive played frame by frame behind the 3D scene, with the race
// camera, the cursor that carries the player's car and the race's end kept in step with it.
//
// With the manual clock (as shipped) the stage owns a logical playhead: the race reads its
// frame, never whether the decoder has a picture yet, so headless and seeded runs do not
// depend on the worker's timing. Each frame the playhead advances by the frame time at the
// car's playback rate, the player is sought to the new frame (a forward step of the decoder),
// and the camera and cursor take the keyframe pose of that same frame; the player component
// presents that frame before the frame is drawn.
//
// One stage per level, cloned by the race director; the car starts it (Play) when the race
// goes live and sets its rate every frame (SetPlaybackSpeed). It steps itself in onUpdate.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"
#include "platform/video/video_player_component.h"
#include "race/stage/stage_keyframe.h"

class clVideoStage : public vr::Behaviour {
  VR_TYPE(clVideoStage, vr::Behaviour)

 public:
  enum class eState : int32_t { STOPPED = 0, PREPARING = 1, READY = 2, PLAYING = 3, PAUSED = 4 };

  // The playhead never advances more than this many video frames in one game frame.
  static constexpr int32_t cMAX_FRAMES_PER_UPDATE = 10;
  // Cursor easing towards its target per live frame.
  static constexpr float cCURSOR_EASING = 0.1f;

  static void declare(vr::TypeBuilder<clVideoStage>& t);

  // ---- fields ----
  stEditMode em;
  stEditorParams ep;
  vr::Ref<vr::VideoPlayerComponent> videoPlayer;  // (scene) the platform's video player
  stGamePlayParams gp;
  vr::NodeRef cursor;                              // (scene) carries the player's car
  bool clockIsManual = true;                       // the stage steps the video's frames itself
  eState currentState = eState::STOPPED;
  float trackLength = 0;                           // finish line's world z, taken at start
  stPlayhead playhead;

  // ---- operations ----
  // Starts the video: unpauses the playhead (manual clock) or plays the player; PLAYING.
  void Play();
  // Pauses the playhead (manual clock) or the player; PAUSED.
  void Pause();
  // The car's playback rate: the playhead's speed (manual clock) or the player's.
  void SetPlaybackSpeed(float speed);
  // Always the player's own playback speed.
  void SetVideoPlayerPlaybackSpeed(float speed);
  // The last keyframe whose keyframeTime <= theTime (whole list scanned); 0 when none.
  int32_t GetKeyFrameIndexForVideoTime(float theTime) const;
  // Seeks the player to that keyframe's time and updates the stage in setup mode.
  void SetStageAtKeyFrameIndex(int32_t frameIdx);
  // Poses the race camera and the cursor for the current stage time: eased and through the
  // camera's puppet pose when live, exactly and on the camera itself in setup mode.
  void UpdateStage(bool liveGameMode);
  // One step of the manual playhead (nothing while paused); ends the race after the last frame.
  void PlayHeadUpdate();
  // Speed 0 only pauses; another speed sets the speed and the time per frame, and unpauses.
  void SetPlayHeadSpeed(float speed);
  // The player's end-of-video event; ends the race only without the manual clock.
  void EndReached();

  // The pose at stage time t (seconds of video): keyframe, blend and the blended camera.
  // Zero spans (last keyframe, equal times) blend 0; an empty list gives the default pose.
  stStagePose SamplePose(float t) const;
  // The stage time the pose is taken from: the playhead's frame on the manual clock (clamped
  // to the video), the player's shown time otherwise. Never NaN.
  float StageTime() const;
  // The video is prepared, or was given up as a video with no frames (missing or corrupt file,
  // or no preparation within the bounded wait): the race may start and will end.
  bool IsVideoPrepared() const;
  // False for a stage without keyframes (logged at creation): the director must not race it.
  bool IsUsable() const { return !ep.keyframes.empty(); }
  // Frames of the video and its length in seconds, 0 until prepared.
  int32_t FrameCount() const;
  double VideoLength() const;

 protected:
  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

 private:
  void mRaceEnded();
  void mApplyPose(const stStagePose& pose, bool liveGameMode);
  void mUpdateTimePerFrame();
  void mReportSync();
  bool timingFromVideo_ = false;  // the time per frame was computed from a prepared video
  bool syncReported_ = false;
};

namespace vr {
template <>
struct EnumNames<clVideoStage::eState> {
  static constexpr std::pair<const char*, int> names[] = {
      {"STOPPED", 0}, {"PREPARING", 1}, {"READY", 2}, {"PLAYING", 3}, {"PAUSED", 4}};
};
}  // namespace vr
