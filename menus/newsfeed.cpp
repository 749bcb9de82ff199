/*
 * Shows a news video on a menu panel by stepping a small state machine once per frame. It waits
 * until there is news to show, spends one frame revealing the panel and starting playback, then
 * keeps the video running and watches for presses. Each new video frame is copied into a texture
 * the panel holds, and a precomputed mask then lowers the alpha at the corners. The mask belongs
 * to one frame size and is rebuilt together with the texture.
 */
#include "menus/newsfeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "menus/menu_camera.h"
#include "ui/menu_support.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/type_registry.h"
#include "platform/text/text_label.h"
#include "platform/touch/touch_area.h"
#include "platform/touch/touch_areas.h"
#include "platform/video/video_player.h"
#include "services/news_manager.h"
#include "core/game_refs.h"

void clNewsfeed::declare(vr::TypeBuilder<clNewsfeed>& t) {
  t.field<&clNewsfeed::pRoot>("pRoot")
      .field<&clNewsfeed::pScreen>("pScreen")
      .field<&clNewsfeed::pPanel>("pPanel")
      .field<&clNewsfeed::pCaption>("pCaption")
      .field<&clNewsfeed::pAdjustPosY>("pAdjustPosY")
      .field<&clNewsfeed::pLoop>("pLoop");
}

void clNewsfeed::onStart() {
  // Until this runs the state is Null, for which onUpdate does nothing.
  pPrgCtrl = enPrgCtrl::Idle;
  // Hidden, the panel must not take taps meant for what lies under it.
  if (vr::TouchArea* area = node().getComponent<vr::TouchArea>()) area->setEnabled(false);
}

void clNewsfeed::onDestroy() {
  // The player is null when the panel goes before any news was ready.
  if (pVideoPlayer) pVideoPlayer->close();
}

void clNewsfeed::onUpdate() {
  switch (pPrgCtrl) {
    case enPrgCtrl::Idle: mIdle(); break;
    case enPrgCtrl::Show: {
      if (vr::SceneNode* root = pRoot.get()) root->setActive(true);
      if (vr::TouchArea* area = node().getComponent<vr::TouchArea>()) area->setEnabled(true);
      // mIdle creates and prepares the player before it switches to Show, so the pointer is set
      // here.
      pVideoPlayer->play();
      if (clNewsManager* news = clGameRefs::pNewsManager.get()) news->mShow();
      mStepVideo();
      pPrgCtrl = enPrgCtrl::Input;
      break;
    }
    case enPrgCtrl::Input: {
      mStepVideo();
      // The state stays Input after a press, so a later press opens the store again.
      if (mPressedSelf())
        if (const clNewsManager* news = clGameRefs::pNewsManager.get()) news->mOpenStore();
      break;
    }
    case enPrgCtrl::Null: break;
  }
}

void clNewsfeed::mIdle() {
  clNewsManager* news = clGameRefs::pNewsManager.get();
  // Returning without a state change means the same test is made again next frame.
  if (!news || !news->mItsReady() || !news->mCanShow()) return;
  const bool tall = clMenuCamera::isIphoneX;
  float halfWidth = 0;
  if (vr::SceneNode* cam = clGameRefs::pMenuCamera.object())
    if (const clMenuCamera* menuCam = cam->getComponent<clMenuCamera>()) halfWidth = menuCam->pViewSize.pWidth / 2;
  const vr::Vec3 at = node().localPosition();
  // The view's centre is x = 0, so its left edge is at -halfWidth. A view 10 units wide gives 0.93
  // - 5 = -4.07 on a normal screen and 0.5 - 5 = -4.5 on a tall one. Without a menu camera
  // halfWidth stays 0.
  node().setLocalPosition({(tall ? cPOS_X_TALL : cPOS_X) - halfWidth, tall ? cPOS_Y_TALL : cPOS_Y, at.z});

  if (!pVideoPlayer) pVideoPlayer = std::make_shared<vr::VideoPlayer>();
  pVideoPlayer->prepare(news->mGetVideoFilePath());
  if (vr::TextLabel* caption = pCaption.get()) caption->setText(news->mGetGameTitle());
  pPrgCtrl = enPrgCtrl::Show;
}

void clNewsfeed::mStepVideo() {
  vr::VideoPlayer& player = *pVideoPlayer;
  player.update(clMenuSupport::frameStep());
  if (player.consumeEnded() && pLoop) player.play();  // play() after the end starts from frame 0
  const uint8_t* pixels = player.currentFrame();
  // With no new frame the texture keeps its last picture, which saves a copy and an upload.
  if (!pixels || player.frameSerial() == pFrameSerial) return;
  pFrameSerial = player.frameSerial();
  const int w = player.width(), h = player.height();
  // Texture and mask change together, because a mask index is row * width + column and fits one
  // frame size.
  if (!pFrame || pFrame->width() != w || pFrame->height() != h) {
    pFrame = std::make_shared<vr::Texture>(w, h, vr::Rgba32{0, 0, 0, 255});
    if (vr::SpriteRenderer* screen = pScreen.get()) screen->setTextureOverride(pFrame);
    mBuildCornerMask(w, h);
  }
  uint8_t* out = pFrame->pixels().pixels().data();
  // The copy overwrites every alpha byte, so the mask has to be applied again after it. A texel is
  // four bytes, alpha last.
  std::memcpy(out, pixels, size_t(w) * size_t(h) * 4);
  for (const MaskedTexel& t : pCornerMask) out[size_t(t.index) * 4 + 3] = t.alpha;
  pFrame->apply();
}

void clNewsfeed::mBuildCornerMask(int aWidth, int aHeight) {
  // Cleared before the early returns, so that indices for an earlier size cannot write outside a
  // smaller texture.
  pCornerMask.clear();
  const vr::SpriteRenderer* screen = pScreen.get();
  const vr::SpriteRenderer* panel = pPanel.get();
  if (!screen || !panel || aWidth <= 0 || aHeight <= 0) return;
  // Both sit unrotated and unscaled under the panel's root: work in the screen's own units.
  const vr::Vec2 ss = screen->drawSize(), ps = panel->drawSize();
  const vr::Vec3 offset = panel->node().localPosition() - screen->node().localPosition();
  const float px0 = offset.x - ps.x / 2, px1 = offset.x + ps.x / 2;
  const float py0 = offset.y - ps.y / 2, py1 = offset.y + ps.y / 2;
  const float sx0 = -ss.x / 2, sx1 = ss.x / 2, sy0 = -ss.y / 2, sy1 = ss.y / 2;
  // A set slice size wins; otherwise the border in pixels is converted to units, for example 40 /
  // 100 = 0.4.
  float radius = panel->sliceSize > 0 ? panel->sliceSize : panel->sliceBorder / panel->pixelsPerUnit;
  // Half the shorter side is the most two arcs on one side can share.
  radius = std::min(radius, std::min(ps.x, ps.y) / 2);
  // The rim of panel left round the video keeps its width along the corners' arcs too.
  const float rim = std::max(0.f, std::min({sx0 - px0, px1 - sx1, sy0 - py0, py1 - sy1}));
  // Insetting the panel by the rim and shortening the radius by the same amount keeps both arcs on
  // one centre. A 4 x 3 panel behind a centred 3.8 x 2.8 video has a rim of 0.1, so a radius of
  // 0.4 becomes 0.3.
  const float x0 = px0 + rim, x1 = px1 - rim, y0 = py0 + rim, y1 = py1 - rim;
  const float r = std::max(0.f, radius - rim);
  if (r <= 0) return;
  const float texel = std::min(ss.x / float(aWidth), ss.y / float(aHeight));
  for (int row = 0; row < aHeight; ++row) {
    const float y = sy1 - (float(row) + 0.5f) * ss.y / float(aHeight);  // row 0 is the top
    // Clamping gives the nearest point of the rectangle spanned by the four arc centres; a
    // coordinate that clamping leaves alone lies between two arcs.
    const float cy = std::clamp(y, y0 + r, y1 - r);
    for (int col = 0; col < aWidth; ++col) {
      const float x = sx0 + (float(col) + 0.5f) * ss.x / float(aWidth);
      const float cx = std::clamp(x, x0 + r, x1 - r);
      if (cx == x || cy == y) continue;  // beside the straight edges, inside
      // Distance outside the rounded rectangle, smoothed over one texel.
      const float d = std::hypot(x - cx, y - cy) - r;
      // On the arc d is 0, so cover is 0.5 and the alpha 128. Half a texel inside it reaches 1 and
      // the texel is left out of the mask; half a texel outside it is 0.
      const float cover = std::clamp(0.5f - d / texel, 0.f, 1.f);
      if (cover < 1.f) pCornerMask.push_back({uint32_t(row * aWidth + col), uint8_t(std::lround(cover * 255))});
    }
  }
}

bool clNewsfeed::mPressedSelf() const {
  const vr::Input& in = vr::Input::get();
  vr::Vec2 screen;
  // The first touch counts in the frame it begins; the button is asked when that gives no press.
  if (in.touchCount() > 0 && in.getTouch(0).phase == vr::TouchPhase::Began) {
    screen = in.getTouch(0).position;
  } else if (in.getButtonDown("Fire1")) {
    screen = in.mousePosition();
  } else {
    return false;
  }
  const vr::Camera* cam = clMenuSupport::menuCamera();
  if (!cam) return false;
  const vr::Vec3 w = cam->screenToWorld({screen.x, screen.y, cam->orthographic ? 0.f : cam->nearPlane});
  const vr::SceneNode* hit = vr::TouchAreas::pick({w.x, w.y});
  return hit && hit->name() == node().name();
}
