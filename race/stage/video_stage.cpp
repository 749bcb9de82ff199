/*
 * Runs a video clock, turns its time into a blended keyframe pose and gives that to the cursor and
 * the race camera. Start prepares the player, the first update that finds it prepared applies the
 * opening pose, and after Play each update steps the playhead before posing. On the manual clock
 * the pose time comes from the frame number, not from accumulated seconds, which keeps pose and
 * sought frame together. The end of the race comes from the playhead on that clock and from the
 * player's end event otherwise.
 */
#include "race/stage/video_stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/loop/time.h"
#include "platform/math/quat.h"
#include "platform/scene/scene_node.h"
#include "race/car/main_camera.h"
#include "race/stage/stage_links.h"

namespace {

// Fraction of the way from a to b at which v lies, clamped to [0, 1]; 0 for a zero span.
float inverseLerp01(float a, float b, float v) {
  // Past the last keyframe both ends are the same one, so a zero span is a normal case and must
  // not reach the division.
  if (a == b) return 0.f;
  float u = (v - a) / (b - a);
  // Clamping would let NaN through, hence the finite test. Between 2 and 4, a value of 3 gives
  // 0.5.
  return std::isfinite(u) ? std::clamp(u, 0.f, 1.f) : 0.f;
}

}  // namespace

void clVideoStage::declare(vr::TypeBuilder<clVideoStage>& t) {
  t.field<&clVideoStage::em>("em")
      .field<&clVideoStage::ep>("ep")
      .field<&clVideoStage::videoPlayer>("videoPlayer")
      .field<&clVideoStage::gp>("gp")
      .field<&clVideoStage::cursor>("cursor")
      .field<&clVideoStage::clockIsManual>("clockIsManual");
}

void clVideoStage::onCreate() {
  // This only logs; the stage stays in the scene, and whoever starts a race has to ask IsUsable.
  if (!IsUsable()) {
    std::string clip = videoPlayer ? videoPlayer->clip : std::string("none");
    vr::logLine("ERROR: clVideoStage: stage '" + node().name() + "' (clip '" + clip +
                "') has no keyframes; it cannot be raced");
  }
}

void clVideoStage::onStart() {
  if (vr::VideoPlayerComponent* vp = videoPlayer.get()) {
    vp->renderFor(stage_links::raceCameraNode());
    // The callback holds a Ref and tests it when called, rather than relying on a raw stage
    // pointer.
    vr::Ref<clVideoStage> self(this);
    vp->setOnEnd([self] {
      if (clVideoStage* s = self.get()) s->EndReached();
    });
    vp->setAudioOutputEnabled(false);
    vp->prepare();
  } else {
    vr::logLine("ERROR: clVideoStage: stage '" + node().name() +
                "' has no video player; it plays as a video with no frames");
  }
  currentState = eState::PREPARING;
  if (clockIsManual) {
    playhead.frameElapsedTime = 0;
    playhead.videoTime = 0;
    playhead.frame = 0;
    // This call also unpauses the playhead, so paused must be set after it.
    SetPlayHeadSpeed(1);
    playhead.paused = true;
  }
  trackLength = gp.finishLine ? gp.finishLine->position().z : 0.f;
}

void clVideoStage::onUpdate() {
  vr::VideoPlayerComponent* vp = videoPlayer.get();
  switch (currentState) {
    case eState::PREPARING:
      // A stage with no player counts as prepared, so it still reaches READY.
      if (!IsVideoPrepared()) break;
      // The time per frame set at start knew no frame rate yet.
      mUpdateTimePerFrame();
      SetStageAtKeyFrameIndex(0);
      if (!clockIsManual && vp) vp->stepForward();
      currentState = eState::READY;
      break;
    case eState::READY:
      if (clockIsManual) {
        playhead.paused = false;
        if (vp) {
          // At speed 0 the player does not advance by itself; the seeks in PlayHeadUpdate choose
          // the frames.
          vp->setPlaybackSpeed(0);
          vp->play();
        }
      }
      break;
    case eState::PLAYING:
      if (clockIsManual) {
        // Started before the video was prepared: the playhead waits for it.
        if (!IsVideoPrepared()) break;
        // Play can move the stage out of PREPARING before the frame rate is known, which skips the
        // computation there. The flag makes this a single catch-up once a player is prepared;
        // without a player it stays false and the fallback rate is recomputed each update.
        if (!timingFromVideo_) mUpdateTimePerFrame();
        PlayHeadUpdate();
      }
      // Posing follows the playhead step so that it uses the new frame, including in the update
      // that ends the race.
      UpdateStage(true);
      break;
    case eState::STOPPED:
    case eState::PAUSED:
      break;
  }
}

void clVideoStage::Play() {
  if (clockIsManual) {
    playhead.paused = false;
  } else if (vr::VideoPlayerComponent* vp = videoPlayer.get()) {
    // The player starts at rate 0 and moves once SetPlaybackSpeed supplies a rate.
    vp->setPlaybackSpeed(0);
    vp->play();
  }
  currentState = eState::PLAYING;
}

void clVideoStage::Pause() {
  if (clockIsManual)
    playhead.paused = true;
  else if (vr::VideoPlayerComponent* vp = videoPlayer.get())
    vp->pause();
  currentState = eState::PAUSED;
}

void clVideoStage::SetPlaybackSpeed(float speed) {
  if (clockIsManual)
    SetPlayHeadSpeed(speed);
  else
    SetVideoPlayerPlaybackSpeed(speed);
}

void clVideoStage::SetVideoPlayerPlaybackSpeed(float speed) {
  if (vr::VideoPlayerComponent* vp = videoPlayer.get()) vp->setPlaybackSpeed(speed);
}

int32_t clVideoStage::GetKeyFrameIndexForVideoTime(float theTime) const {
  int32_t idx = 0;
  // With times 0, 2 and 5, time 3 gives index 1. Among equal times the later entry wins, and a
  // time before the first keyframe still gives 0.
  for (size_t i = 0; i < ep.keyframes.size(); ++i)
    if (ep.keyframes[i].keyframeTime <= theTime) idx = static_cast<int32_t>(i);
  return idx;
}

void clVideoStage::SetStageAtKeyFrameIndex(int32_t frameIdx) {
  if (frameIdx < 0 || frameIdx >= static_cast<int32_t>(ep.keyframes.size())) return;
  if (vr::VideoPlayerComponent* vp = videoPlayer.get()) vp->seekToTime(ep.keyframes[frameIdx].keyframeTime);
  UpdateStage(false);
}

int32_t clVideoStage::FrameCount() const {
  vr::VideoPlayerComponent* vp = videoPlayer.get();
  if (!vp) return 0;
  // The 64-bit count is capped before the cast so that a huge value cannot turn negative.
  return static_cast<int32_t>(std::min<uint64_t>(vp->frameCount(), std::numeric_limits<int32_t>::max()));
}

double clVideoStage::VideoLength() const {
  vr::VideoPlayerComponent* vp = videoPlayer.get();
  double len = vp ? vp->length() : 0.0;
  return std::isfinite(len) && len > 0 ? len : 0.0;
}

bool clVideoStage::IsVideoPrepared() const {
  vr::VideoPlayerComponent* vp = videoPlayer.get();
  return !vp || vp->isPrepared();
}

void clVideoStage::SetPlayHeadSpeed(float speed) {
  // 0 only pauses and keeps the speed and time per frame; so does anything that is not a
  // forward rate (negative, NaN), which would otherwise freeze or race the playhead.
  if (!(speed > 0) || !std::isfinite(speed)) {
    playhead.paused = true;
    return;
  }
  playhead.playbackSpeed = speed;
  playhead.paused = false;
  // The time per frame divides by playbackSpeed, so the new speed must be stored first; the check
  // above keeps that divisor positive.
  mUpdateTimePerFrame();
}

void clVideoStage::mUpdateTimePerFrame() {
  double length = VideoLength();
  // A length of 1 avoids dividing by zero, and no frames leads to the 1/15 second fallback. For
  // example, 300 frames in 20 seconds give 15 fps, about 0.067 seconds per frame, or 0.095 at
  // speed 0.7.
  if (length == 0) length = 1;
  double fps = FrameCount() / length;
  double base = fps > 0 ? 1.0 / fps : 1.0 / 15.0;
  playhead.timePerFrame = static_cast<float>(base / playhead.playbackSpeed);
  timingFromVideo_ = IsVideoPrepared() && videoPlayer;
}

void clVideoStage::PlayHeadUpdate() {
  if (!clockIsManual || playhead.paused) return;
  float dt = vr::Time::deltaTime();
  playhead.frameElapsedTime += dt;
  // This total does not drive the pose; StageTime works from the frame.
  playhead.videoTime += dt;
  const int32_t start = playhead.frame;
  const int32_t count = FrameCount();
  int32_t target = start;
  // With 0.15 seconds gathered and 0.067 per frame, two steps run and about 0.016 carries over.
  // Time beyond the step limit also stays gathered for later updates.
  for (int32_t k = 1; k <= cMAX_FRAMES_PER_UPDATE && playhead.frameElapsedTime >= playhead.timePerFrame; ++k) {
    playhead.frameElapsedTime -= playhead.timePerFrame;
    // The test uses the frame held when the update began, so the final frame is posed before the
    // race ends. With no frames at all, the first due step ends it.
    if (start >= count) {
      mRaceEnded();
      currentState = eState::STOPPED;
      break;
    }
    // For example, at frame 298 of 300 with five steps due, the loop stops at 300, and the next
    // due step in a later update ends the race.
    target = start + k;
    // A catch-up stops at the end: the next step ends the race.
    if (target >= count) break;
  }
  if (target == start) return;
  playhead.frame = target;
  // The playhead may stand at count, one past the last valid frame, so the seek is held to count -
  // 1.
  if (vr::VideoPlayerComponent* vp = videoPlayer.get()) vp->seekToFrame(std::min(target, count - 1));
}

float clVideoStage::StageTime() const {
  double t = 0;
  if (clockIsManual) {
    int32_t count = FrameCount();
    // Frame 150 of 300 in a 20 second video gives 10 seconds; with no frames the time stays 0.
    if (count > 0) t = VideoLength() * std::clamp(static_cast<double>(playhead.frame) / count, 0.0, 1.0);
  } else if (vr::VideoPlayerComponent* vp = videoPlayer.get()) {
    t = vp->time();
  }
  return std::isfinite(t) ? static_cast<float>(t) : 0.f;
}

stStagePose clVideoStage::SamplePose(float t) const {
  stStagePose pose;
  if (ep.keyframes.empty()) return pose;
  if (!std::isfinite(t)) t = 0;
  const int32_t count = static_cast<int32_t>(ep.keyframes.size());
  pose.index = GetKeyFrameIndexForVideoTime(t);
  pose.next = pose.index + 1 < count ? pose.index + 1 : pose.index;
  const stStageKeyframe& a = ep.keyframes[pose.index];
  const stStageKeyframe& b = ep.keyframes[pose.next];
  pose.blend = inverseLerp01(a.keyframeTime, b.keyframeTime, t);
  // The target uses the whole stage time, not the time since this keyframe: a delta of 4 at 10
  // seconds gives 40. It therefore jumps where motionDelta changes between keyframes.
  pose.cursorTarget = a.motionDelta * t;
  pose.position = vr::Vec3::lerp(a.cameraPosition, b.cameraPosition, pose.blend);
  // Angles blend as plain numbers, so going from 350 to 10 passes through 180 at the halfway point
  // instead of crossing 0.
  pose.rotation = vr::Vec3::lerp(a.cameraRotation, b.cameraRotation, pose.blend);
  pose.farPlane = static_cast<float>(a.cameraFarPlane) +
                  (static_cast<float>(b.cameraFarPlane) - static_cast<float>(a.cameraFarPlane)) * pose.blend;
  return pose;
}

void clVideoStage::UpdateStage(bool liveGameMode) {
  if (ep.keyframes.empty()) return;
  stStagePose pose = SamplePose(StageTime());
  ep.keyframeIndex = pose.index;
  mApplyPose(pose, liveGameMode);
}

void clVideoStage::mApplyPose(const stStagePose& pose, bool liveGameMode) {
  // Easing covers a tenth of the remaining distance per live update, regardless of frame time:
  // from 0 towards 10 it reaches 1, then 1.9.
  if (vr::SceneNode* c = cursor.get())
    c->setPosition(liveGameMode ? vr::Vec3::lerp(c->position(), pose.cursorTarget, cCURSOR_EASING)
                                : pose.cursorTarget);
  vr::Quat rotation = vr::Quat::euler(pose.rotation);
  if (liveGameMode) {
    // Without a race camera a live update moves only the cursor.
    if (clMainCamera* cam = stage_links::raceCamera()) {
      cam->puppetPosition = pose.position;
      cam->puppetRotation = rotation;
      cam->puppetFarPlaneClip = pose.farPlane;
    }
    return;
  }
  vr::SceneNode* camNode = stage_links::raceCameraNode();
  if (!camNode) return;
  camNode->setPosition(pose.position);
  camNode->setRotation(rotation);
  // A far plane of 0, the keyframe default, keeps the camera's own setting.
  if (vr::Camera* cam = camNode->getComponent<vr::Camera>(); cam && pose.farPlane > 0) cam->farPlane = pose.farPlane;
}

void clVideoStage::EndReached() {
  // The manual playhead ends the race itself, so the player's event must not end it a second time.
  if (!clockIsManual) mRaceEnded();
}

void clVideoStage::mRaceEnded() {
  stage_links::raceEnded();
  mReportSync();
}

void clVideoStage::mReportSync() {
  vr::VideoPlayerComponent* vp = videoPlayer.get();
  // The flag limits the report to one per stage, and a failed video has no report.
  if (syncReported_ || !vp || vp->failed()) return;
  syncReported_ = true;
  const vr::VideoPlayerComponent::SyncStats& s = vp->syncStats();
  // Formatted on the stack: the report comes in the race's last live frame.
  char line[256];
  const std::string& name = node().name();
  const int n = std::snprintf(line, sizeof line,
                              "VIDEO: stage '%.*s' backdrop behind its pose in %lld of %lld frames (largest gap %lld "
                              "frames, %lld waits for the decoder)",
                              int(std::min<size_t>(name.size(), 120)), name.c_str(), (long long)s.framesBehind,
                              (long long)s.framesChecked, (long long)s.maxBehind, (long long)s.waits);
  // snprintf returns the length it wanted to write, which can exceed the buffer, or a negative
  // value on error; the clamp keeps the view within the 255 characters that fit.
  vr::logLine(std::string_view(line, size_t(std::clamp(n, 0, int(sizeof line) - 1))));
}
