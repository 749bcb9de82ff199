#pragma once
// The video player as a component: a template names the clip ("clip", a resource path under
// the content folder such as "Stages/Countryside.mp4"), the owner asks it to prepare, drives
// it with play, pause, step and seeks, and binds it to a camera, which then draws the shown
// frame behind its 3D scene. Main thread only.
//
// Each frame, after every onUpdate (so after the owner's seeks of the frame), the component
// advances the player and shows the frame the playhead asks for. With a window it waits a
// bounded time for that frame before the frame is drawn, so the picture matches what the
// owner posed the scene from; it counts the frames where it still did not (syncStats()).
//
// A clip that fails to open or decode, or that is still not prepared after `prepareTimeout`
// seconds of real time, is given up once with a log line and from then on reads as prepared
// with no frames (length 0, frame count 0), so whoever waits for it goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/render/video_backdrop.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/templates/type_registry.h"

namespace vr {

class SceneNode;
class VideoPlayer;

class VideoPlayerComponent : public Behaviour {
  VR_TYPE(VideoPlayerComponent, Behaviour)

 public:
  VideoPlayerComponent();
  ~VideoPlayerComponent() override;
  static void declare(TypeBuilder<VideoPlayerComponent>& t);

  // ---- template fields ----
  std::string clip;             // resource path of the video under the content folder
  VideoFit fit = VideoFit::Cover;  // how the bound camera fits the picture to its view
  float prepareTimeout = 10.f;  // real seconds before a clip that never prepares is given up
  float frameWait = 0.1f;       // with a window: longest real wait for the wanted frame

  // How far the shown picture was from the frame the playhead asked for, over every frame the
  // component presented once prepared.
  struct SyncStats {
    int64_t framesChecked = 0;
    int64_t framesBehind = 0;   // frames drawn with another picture than the wanted one
    int64_t maxBehind = 0;      // largest gap, in video frames
    int64_t totalBehind = 0;    // sum of the gaps
    int64_t waits = 0;          // frames that had to wait for the decoder
  };

  // Starts opening `clip` on the player's worker (again after a close); returns at once.
  // An empty or non-resource clip path is given up at once.
  void prepare();
  // Prepared: the first frame is decoded, or the clip was given up (see above).
  bool isPrepared() const;
  // Process-wide: with it, a clip still preparing is waited for (up to `prepareTimeout`) on the
  // first question about it, so runs that must repeat frame for frame never depend on how
  // fast the worker opened the file. Off by default.
  static void setBlockingPreparation(bool on);
  // The clip was given up: it plays as a video with no frames.
  bool failed() const;
  // Whether `clip` can be played (see probeVideo), asked before anything is built on it; the
  // reason in `why` when not. Opens the file on this thread once per file. An empty clip is
  // a player without a video (it plays with no frames) and answers true.
  bool probe(std::string* why) const;

  // Playback. Before preparation, seeks are kept and applied once prepared.
  void play();
  void pause();
  bool isPlaying() const;
  void stepForward();
  void seekToFrame(int64_t frame);
  void seekToTime(double seconds);
  // Factor on the player's own clock (game time); negative reads as 0.
  void setPlaybackSpeed(float speed);
  float playbackSpeed() const;

  // Seconds of the shown frame; length in seconds; frames in the clip. 0 until prepared and
  // for a given-up clip.
  double time() const;
  double length() const;
  uint64_t frameCount() const;
  // Index of the frame on show, -1 before the first one.
  int64_t shownFrame() const;

  // Called once each time the player's own clock passes the end of the video while playing.
  void setOnEnd(std::function<void()> onEnd);
  // The player never decodes sound; this only records the request.
  void setAudioOutputEnabled(bool on);

  // Draws the player behind the camera on `cameraNode` (its VideoBackdrop, made when it has
  // none). A null node unbinds.
  void renderFor(SceneNode* cameraNode);

  // The underlying player (always present).
  const std::shared_ptr<VideoPlayer>& player() const { return player_; }
  const SyncStats& syncStats() const { return sync_; }

  // Replaces the real-time clock of the preparation timeout (seconds); for tests.
  void setClockSource(std::function<double()> nowSeconds) { clockSource_ = std::move(nowSeconds); }

 protected:
  void onLateUpdate() override;
  void onDestroy() override;

 private:
  double now() const;
  // Gives the clip up when it failed or timed out (logs once).
  void checkPreparation() const;
  void giveUp(const std::string& reason) const;

  std::shared_ptr<VideoPlayer> player_;
  std::function<double()> clockSource_;
  std::function<void()> onEnd_;
  NodeRef cameraNode_;
  SyncStats sync_;
  bool requested_ = false;       // prepare() was called
  double requestedAt_ = 0.0;     // real time of that call
  mutable bool gaveUp_ = false;
};

// Adds VideoPlayerComponent to the type registry. Idempotent.
void registerVideoTypes();

}  // namespace vr
