#include "menus/newsfeed.h"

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
      .field<&clNewsfeed::pCaption>("pCaption")
      .field<&clNewsfeed::pAdjustPosY>("pAdjustPosY")
      .field<&clNewsfeed::pLoop>("pLoop");
}

void clNewsfeed::onStart() {
  pPrgCtrl = enPrgCtrl::Idle;
  // Hidden, the panel must not take taps meant for what lies under it.
  if (vr::TouchArea* area = node().getComponent<vr::TouchArea>()) area->setEnabled(false);
}

void clNewsfeed::onDestroy() {
  if (pVideoPlayer) pVideoPlayer->close();
}

void clNewsfeed::onUpdate() {
  switch (pPrgCtrl) {
    case enPrgCtrl::Idle: mIdle(); break;
    case enPrgCtrl::Show: {
      if (vr::SceneNode* root = pRoot.get()) root->setActive(true);
      if (vr::TouchArea* area = node().getComponent<vr::TouchArea>()) area->setEnabled(true);
      pVideoPlayer->play();
      if (clNewsManager* news = clGameRefs::pNewsManager.get()) news->mShow();
      mStepVideo();
      pPrgCtrl = enPrgCtrl::Input;
      break;
    }
    case enPrgCtrl::Input: {
      mStepVideo();
      if (mPressedSelf())
        if (const clNewsManager* news = clGameRefs::pNewsManager.get()) news->mOpenStore();
      break;
    }
    case enPrgCtrl::Null: break;
  }
}

void clNewsfeed::mIdle() {
  clNewsManager* news = clGameRefs::pNewsManager.get();
  if (!news || !news->mItsReady() || !news->mCanShow()) return;
  const bool tall = clMenuCamera::isIphoneX;
  float halfWidth = 0;
  if (vr::SceneNode* cam = clGameRefs::pMenuCamera.object())
    if (const clMenuCamera* menuCam = cam->getComponent<clMenuCamera>()) halfWidth = menuCam->pViewSize.pWidth / 2;
  const vr::Vec3 at = node().localPosition();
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
  if (!pixels || player.frameSerial() == pFrameSerial) return;
  pFrameSerial = player.frameSerial();
  const int w = player.width(), h = player.height();
  if (!pFrame || pFrame->width() != w || pFrame->height() != h) {
    pFrame = std::make_shared<vr::Texture>(w, h, vr::Rgba32{0, 0, 0, 255});
    if (vr::SpriteRenderer* screen = pScreen.get()) screen->setTextureOverride(pFrame);
  }
  std::memcpy(pFrame->pixels().pixels().data(), pixels, size_t(w) * size_t(h) * 4);
  pFrame->apply();
}

bool clNewsfeed::mPressedSelf() const {
  const vr::Input& in = vr::Input::get();
  vr::Vec2 screen;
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
