/*
 * Runs a VideoPlayer as part of the scene's frame loop. prepare() hands the file to the player and
 * notes the time, checkPreparation() later settles whether the clip came, failed or ran out of
 * time, and onLateUpdate() moves the player on and records how far the picture lags behind the
 * playhead. These paths share gaveUp_: once it is set, time, length and frame count read as 0
 * until the next prepare(). Playback calls go straight through to the player.
 */
#include "platform/video/video_player_component.h"

#include <algorithm>
#include <chrono>

#include "platform/base/log.h"
#include "platform/loop/time.h"
#include "platform/render/render_system.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/video/video_player.h"
#include "platform/video/video_probe.h"

namespace vr {
namespace {

// A clip is a resource path: relative, without "..".
bool isResourcePath(const std::string& p) {
  // The empty test comes first because front() needs at least one character. The dots are matched
  // as plain text, so "Stages/../x.mp4" is refused and so is "a..b.mp4".
  return !p.empty() && p.front() != '/' && p.find("..") == std::string::npos;
}

// Only a window draws the picture; headless runs never wait for the decoder.
bool windowed() {
  RenderSystem* rs = RenderSystem::current();
  return rs && !rs->headless();
}

}  // namespace

VideoPlayerComponent::VideoPlayerComponent() : player_(std::make_shared<VideoPlayer>()) {}
VideoPlayerComponent::~VideoPlayerComponent() = default;

void VideoPlayerComponent::declare(TypeBuilder<VideoPlayerComponent>& t) {
  t.field<&VideoPlayerComponent::clip>("clip");
  t.field<&VideoPlayerComponent::fit>("fit");
  // A wait without bound would freeze the game on a clip that never comes.
  t.field<&VideoPlayerComponent::prepareTimeout>("prepareTimeout", 0, 600);
  t.field<&VideoPlayerComponent::frameWait>("frameWait", 0, 1);
}

// Seconds from an arbitrary starting point, so only the difference between two calls has a
// meaning.
double VideoPlayerComponent::now() const {
  if (clockSource_) return clockSource_();
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void VideoPlayerComponent::prepare() {
  requested_ = true;
  requestedAt_ = now();
  // Cleared before the path check, since giveUp() returns at once while the flag is set and a
  // second refused clip would go unreported.
  gaveUp_ = false;
  sync_ = {};
  if (!isResourcePath(clip)) {
    // Drops a clip prepared earlier, so its picture does not live on under a path that was
    // refused.
    player_->close();
    giveUp(clip.empty() ? "is not set" : "is not a resource path");
    return;
  }
  const std::string& root = TemplateStore::global().root();
  player_->prepare(root.empty() ? clip : root + "/" + clip);
  // Looks up onEnd_ when the event fires, so a handler set or replaced after prepare() is still
  // the one called. The lambda holds a bare this, which is why onDestroy() must remove it from the
  // shared player.
  player_->setOnEnd([this] {
    if (onEnd_) onEnd_();
  });
}

void VideoPlayerComponent::giveUp(const std::string& reason) const {
  if (gaveUp_) return;
  gaveUp_ = true;
  logLine("WARNING: VideoPlayerComponent: clip '" + clip + "' " + reason +
          "; it plays as a video with no frames");
}

namespace {
bool gBlockingPreparation = false;
}

void VideoPlayerComponent::setBlockingPreparation(bool on) { gBlockingPreparation = on; }

// The time limit counts from prepare(), not from the first question: with a limit of 10 s, a
// blocking call made 4 s after the request waits at most 6 s, and one made after 12 s waits 0.
// Preparation is tested again after the wait so that a clip that arrived during it is kept, and an
// error is tested before the limit so that the log gives the real reason.
void VideoPlayerComponent::checkPreparation() const {
  if (!requested_ || gaveUp_ || player_->isPrepared()) return;
  if (gBlockingPreparation && !player_->hasError())
    player_->waitForFrame(std::max(0.0, prepareTimeout - (now() - requestedAt_)));
  if (player_->isPrepared()) return;
  if (player_->hasError())
    giveUp("failed to open (" + player_->errorText() + ")");
  else if (now() - requestedAt_ >= prepareTimeout)
    giveUp("was not prepared within " + std::to_string(prepareTimeout) + " s");
}

bool VideoPlayerComponent::isPrepared() const {
  checkPreparation();
  return gaveUp_ || player_->isPrepared();
}

bool VideoPlayerComponent::failed() const {
  checkPreparation();
  return gaveUp_;
}

// Works from the clip field alone and changes no preparation state, so it can be asked before or
// after prepare().
bool VideoPlayerComponent::probe(std::string* why) const {
  if (clip.empty()) return true;
  if (!isResourcePath(clip)) return *why = "is not a resource path", false;
  const std::string& root = TemplateStore::global().root();
  return probeVideo(root.empty() ? clip : root + "/" + clip, why);
}

void VideoPlayerComponent::play() { player_->play(); }
void VideoPlayerComponent::pause() { player_->pause(); }
bool VideoPlayerComponent::isPlaying() const { return player_->isPlaying(); }
void VideoPlayerComponent::stepForward() { player_->stepForward(); }
void VideoPlayerComponent::seekToFrame(int64_t frame) { player_->seekToFrame(frame); }
void VideoPlayerComponent::seekToTime(double seconds) { player_->seekToTime(seconds); }
void VideoPlayerComponent::setPlaybackSpeed(float speed) { player_->setPlaybackSpeed(speed); }
float VideoPlayerComponent::playbackSpeed() const { return player_->playbackSpeed(); }

// The worker may still finish a clip after it timed out; testing gaveUp_ first keeps these values
// at 0 instead of letting them change under a caller who has already moved on.
double VideoPlayerComponent::time() const { return gaveUp_ ? 0.0 : player_->time(); }
double VideoPlayerComponent::length() const { return gaveUp_ ? 0.0 : player_->length(); }
uint64_t VideoPlayerComponent::frameCount() const { return gaveUp_ ? 0 : player_->frameCount(); }
int64_t VideoPlayerComponent::shownFrame() const { return player_->currentFrameIndex(); }

void VideoPlayerComponent::setOnEnd(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
void VideoPlayerComponent::setAudioOutputEnabled(bool on) { player_->setAudioEnabled(on); }

void VideoPlayerComponent::renderFor(SceneNode* cameraNode) {
  // The old camera is released only if its backdrop still shows this player; another component may
  // have bound its own there since.
  if (SceneNode* old = cameraNode_.get(); old && old != cameraNode)
    if (auto* b = old->getComponent<VideoBackdrop>(); b && b->player() == player_) b->setPlayer(nullptr);
  cameraNode_ = cameraNode;
  if (!cameraNode) return;
  VideoBackdrop& b = VideoBackdrop::on(*cameraNode);
  // Copied at binding time, so a later change of the field needs another renderFor() to reach the
  // backdrop.
  b.fit = fit;
  b.setPlayer(player_);
}

void VideoPlayerComponent::onLateUpdate() {
  if (!requested_) return;
  checkPreparation();
  player_->update(Time::deltaTime());
  if (gaveUp_ || !player_->isPrepared()) return;
  // Read after update(), which is what moves the playhead; read earlier, it would name the
  // previous frame's target.
  int64_t want = player_->wantedFrameIndex();
  if (player_->currentFrameIndex() != want && windowed()) {
    ++sync_.waits;
    player_->waitForFrame(frameWait);
  }
  // Measured after any wait, so only a remaining lag counts. After a jump backwards the shown
  // frame can lie ahead: wanted 10 and shown 50 gives -40, counted as 40 frames behind.
  int64_t gap = want - player_->currentFrameIndex();
  if (gap < 0) gap = -gap;
  ++sync_.framesChecked;
  if (gap > 0) {
    ++sync_.framesBehind;
    sync_.totalBehind += gap;
    if (gap > sync_.maxBehind) sync_.maxBehind = gap;
  }
}

void VideoPlayerComponent::onDestroy() {
  // The backdrop shares ownership of the player and could keep drawing it after this component is
  // gone.
  renderFor(nullptr);
  player_->setOnEnd(nullptr);
}

void registerVideoTypes() { TypeRegistry::global().add<VideoPlayerComponent>(); }

}  // namespace vr
