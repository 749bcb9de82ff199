#pragma once
// The newsfeed panel, a component of a menu screen: once the news manager is ready with a
// video to show, the panel takes its corner of the screen, plays the downloaded video on its
// screen sprite with the game's title as caption, marks the video shown, and opens the
// entry's store link when tapped. The video's corners are cut to the panel's rounded shape, so
// it never covers them. Steps itself each frame; main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace vr {
class SpriteRenderer;
class TextLabel;
class Texture;
class VideoPlayer;
template <class T>
class TypeBuilder;
}  // namespace vr

class clNewsfeed : public vr::Behaviour {
  VR_TYPE(clNewsfeed, vr::Behaviour)

 public:
  enum class enPrgCtrl : int32_t { Null = 0, Idle = 1, Show = 2, Input = 3 };

  // Local x of the panel from the left edge of the menu view, and its local y.
  static constexpr float cPOS_X = 0.93f, cPOS_X_TALL = 0.5f;
  static constexpr float cPOS_Y = -2.6f, cPOS_Y_TALL = -3.9f;

  static void declare(vr::TypeBuilder<clNewsfeed>& t);

  // ---- authored ----
  vr::NodeRef pRoot;                     // what appears when the video is ready (inactive until then)
  vr::Ref<vr::SpriteRenderer> pScreen;   // the video is drawn on this sprite
  vr::Ref<vr::SpriteRenderer> pPanel;    // the rounded panel behind it (its corners cut the video)
  vr::Ref<vr::TextLabel> pCaption;
  float pAdjustPosY = 0;                 // carried; nothing reads it
  bool pLoop = true;                     // the video starts again at its end

  enPrgCtrl pPrgCtrl = enPrgCtrl::Null;
  // Plays the downloaded file; made when the panel is placed.
  std::shared_ptr<vr::VideoPlayer> pVideoPlayer;

  // The texture the video frames go to (null before the first frame).
  const std::shared_ptr<vr::Texture>& mFrameTexture() const { return pFrame; }

 protected:
  void onStart() override;
  void onUpdate() override;
  // Stops the player's worker with the panel.
  void onDestroy() override;

 private:
  // Waits for the manager; places the panel and prepares the video.
  void mIdle();
  // Advances the player by the menu step and copies a new frame to the screen texture.
  void mStepVideo();
  // A press this frame that lands on the panel's own touch area.
  bool mPressedSelf() const;
  // The texels of a w x h frame that fall outside the panel's rounded corners (less the rim
  // between the video and the panel's edge), with the coverage each keeps; empty without a
  // panel. Made when the frame size is first seen.
  void mBuildCornerMask(int aWidth, int aHeight);

  struct MaskedTexel {
    uint32_t index;
    uint8_t alpha;
  };
  std::vector<MaskedTexel> pCornerMask;
  std::shared_ptr<vr::Texture> pFrame;
  uint64_t pFrameSerial = 0;
};
