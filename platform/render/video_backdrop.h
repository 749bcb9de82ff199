#pragma once
// Shows a video player's current frame over the whole view of the camera on the same node,
// behind that camera's 3D scene (drawn right after the camera clears). The texture is uploaded
// only when the player's frameSerial() or the view's size changes.
#include <cstdint>
#include <memory>

#include "platform/render/renderer.h"
#include "platform/templates/type_registry.h"

namespace vr {

class VideoPlayer;

enum class VideoFit { Cover, Stretch, Contain };

template <>
struct EnumNames<VideoFit> {
  static constexpr std::pair<const char*, int> names[] = {{"Cover", 0}, {"Stretch", 1}, {"Contain", 2}};
};

class VideoBackdrop : public Component {
  VR_TYPE(VideoBackdrop, Component)

 public:
  static void declare(TypeBuilder<VideoBackdrop>& t);

  // Cover fills the view and crops the picture's excess; Contain shows all of it with bars
  // of the camera's clear colour; Stretch ignores the picture's aspect.
  VideoFit fit = VideoFit::Cover;

  // The player to show, or null for none. Only a weak reference is kept: a player its owner
  // has dropped reads as none.
  void setPlayer(const std::shared_ptr<const VideoPlayer>& player) { player_ = player; }
  std::shared_ptr<const VideoPlayer> player() const { return player_.lock(); }
  // The backdrop on the camera `cameraNode`, made there if it has none.
  static VideoBackdrop& on(SceneNode& cameraNode);

  // Scale each video frame to the view's pixels once, when it is uploaded, and draw it texel
  // for texel (off: the GPU filters the frame in every drawn frame; for comparisons).
  bool scaleOnce = true;
  // Views larger than this (in pixels, such as high-resolution captures) filter on the GPU.
  static constexpr int64_t kMaxScaledPixels = 2048 * 2048;

  // The renderer's texture of the frames (opaque to everyone else).
  Texture frame;
  uint64_t uploadedSerial = 0;  // frameSerial() of the frame in `frame`
  // Captures of another size than the window's view draw the frame unscaled from here.
  Texture capture;
  uint64_t captureSerial = 0;

 private:
  std::weak_ptr<const VideoPlayer> player_;
};

}  // namespace vr
