// The newsfeed panel on a menu screen and the newsfeed popup, with the manager fed by a local
// server: placement, the video on the panel's screen and its cut corners, the shown mark, the
// store link on a tap.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "menus/menu_camera.h"
#include "menus/menu_manager.h"
#include "menus/newsfeed.h"
#include "menus/popup_manager.h"
#include "menus/popup_newsfeed.h"
#include "menus/register_types.h"
#include "menus/sub_menu.h"
#include "platform/camera/camera.h"
#include "platform/device/browser.h"
#include "platform/image/image.h"
#include "platform/image/image_codec.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/window/windowed.h"
#include "core/name_table.h"
#include "core/notification.h"
#include "tests/services/news/news_fixture.h"
#include "ui/menu_touch_component.h"
#include "ui/register_toolkit_types.h"

namespace {

// A blue 16 x 16 picture.
const std::vector<uint8_t> cTINY_JPEG = {
    0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 0x01, 0x02, 0x00, 0x00, 0x01,
    0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x00, 0x43, 0x00, 0x08, 0x0a, 0x0a, 0x0b, 0x0a, 0x0b, 0x0d,
    0x0d, 0x0d, 0x0d, 0x0d, 0x0d, 0x10, 0x0f, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10,
    0x10, 0x10, 0x12, 0x12, 0x12, 0x15, 0x15, 0x15, 0x12, 0x12, 0x12, 0x10, 0x10, 0x12, 0x12, 0x14,
    0x14, 0x15, 0x15, 0x17, 0x17, 0x17, 0x15, 0x15, 0x15, 0x15, 0x17, 0x17, 0x19, 0x19, 0x19, 0x1e,
    0x1e, 0x1c, 0x1c, 0x23, 0x23, 0x24, 0x2b, 0x2b, 0x33, 0xff, 0xc4, 0x00, 0x4c, 0x00, 0x01, 0x01,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05,
    0x01, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x06, 0x07, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x00, 0x10,
    0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x00, 0x03, 0x11, 0x00, 0xff, 0xda, 0x00, 0x0c, 0x03, 0x01,
    0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3f, 0x00, 0x9c, 0x02, 0x80, 0x0e, 0xff, 0xd9,
};

class NewsPanelTest : public NewsTest {
 protected:
  void SetUp() override {
    NewsTest::SetUp();
    registerToolkitTypes();
    registerMenuTypes();
    clMenuCamera::isIphoneX = false;
    clMenuTouchComponent::globalInputEnabled = true;
    opened = dir.str() + "/opened.txt";
    const std::string opener = dir.str() + "/opener.sh";
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> " << opened << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    vr::setBrowserCommand(opener);
  }
  void TearDown() override {
    vr::setBrowserCommand("");
    NewsTest::TearDown();
  }
  // The menu camera of the start scene: orthographic, 5.12 units half-height.
  vr::Camera* addMenuCamera() {
    vr::SceneNode* n = engine->world().createNode("MenuCamera");
    n->setLocalPosition({0, 0, -10});
    auto* cam = n->addComponent<vr::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5.12f;
    n->addComponent<clMenuCamera>();
    return cam;
  }
  // The addresses the browser opener was started with, one a line; waits for `lines` of them
  // (the opener runs in the background).
  std::string openedLinks(int lines) const {
    std::string text;
    for (int i = 0; i < 300; ++i) {
      std::ifstream in(opened);
      std::stringstream s;
      s << in.rdbuf();
      text = s.str();
      if (std::count(text.begin(), text.end(), '\n') >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
  }
  void tapAt(const vr::Camera& cam, vr::Vec3 world) {
    const vr::Vec3 s = cam.worldToScreen(world);
    vr::Input::get().pushTouch(0, vr::TouchPhase::Began, {s.x, s.y});
    frame();
    vr::Input::get().pushTouch(0, vr::TouchPhase::Ended, {s.x, s.y});
    frame();
  }
  std::string opened;
};

TEST_F(NewsPanelTest, PanelPlaysTheVideoMarksItShownAndOpensTheStoreWhenTapped) {
  FeedServer server;
  std::vector<uint8_t> clip;
  ASSERT_TRUE(vr::Files::readAll(std::string(VR_CONTENT_DIR) + "/Stages/Countryside.mp4", clip));
  Entry e = entry(server, 12, "Hills");
  e.pName = "Canyon Lantern Rally";
  server.setBody(cINFO, listText({e}));
  server.setBody("/video/Hills", asText(clip));
  clNewsManager* m = start(server.base());
  const vr::Camera* cam = addMenuCamera();
  vr::SceneNode* menu = engine->world().createNode("MainMenu");
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Menus/Newsfeed"), menu, {0, -2.6f, 0}, vr::Quat());
  ASSERT_NE(n, nullptr);
  clNewsfeed* panel = n->getComponent<clNewsfeed>();
  ASSERT_NE(panel, nullptr);

  // Hidden while the manager works; a tap there does nothing.
  frames(2);
  EXPECT_EQ(panel->pPrgCtrl, clNewsfeed::enPrgCtrl::Idle);
  EXPECT_FALSE(panel->pRoot->activeSelf());
  tapAt(*cam, n->position());
  ASSERT_TRUE(runUntil([&] { return panel->pPrgCtrl == clNewsfeed::enPrgCtrl::Input; }, 20));
  EXPECT_TRUE(m->mItsReady());

  // 0.93 from the left edge of the 7.68-unit-wide view, 2.6 below the middle.
  EXPECT_NEAR(n->localPosition().x, 0.93f - 3.84f, 1e-4);
  EXPECT_NEAR(n->localPosition().y, -2.6f, 1e-4);
  EXPECT_TRUE(panel->pRoot->activeSelf());
  EXPECT_EQ(panel->pCaption->text(), "Canyon Lantern Rally");
  ASSERT_TRUE(flush(m));
  EXPECT_EQ(bytesOf("newsdata.dat"), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));

  // The frames reach the screen sprite and move on.
  ASSERT_TRUE(runUntil([&] { return panel->mFrameTexture() != nullptr; }, 40));
  const uint64_t first = panel->mFrameTexture()->revision();
  EXPECT_EQ(panel->mFrameTexture()->width(), 384);
  EXPECT_EQ(panel->mFrameTexture()->height(), 512);
  EXPECT_EQ(panel->pScreen->drawTexture(), panel->mFrameTexture().get());
  // A bound, not a wait: the decoder's thread can be slow to get a core in a sanitized suite.
  ASSERT_TRUE(runUntil([&] { return panel->mFrameTexture()->revision() > first + 5; }, 40));

  // A tap beside the panel opens nothing; one on it opens the entry's store link.
  tapAt(*cam, n->position() + vr::Vec3{2.5f, 0, 0});
  tapAt(*cam, n->position());
  EXPECT_EQ(openedLinks(1), "https://store.example/Hills\n");
}

// Drawn in a real window over a magenta clear colour: where the panel's rounded corner leaves the
// backdrop, the video must not cover it, and the panel's rim stays round the video's cut corner.
TEST_F(NewsPanelTest, TheVideoKeepsThePanelsRoundedCorners) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) GTEST_SKIP() << "no display: `make test` runs this under Xvfb";
  FeedServer server;
  std::vector<uint8_t> clip;
  ASSERT_TRUE(vr::Files::readAll(std::string(VR_CONTENT_DIR) + "/Stages/Countryside.mp4", clip));
  server.setBody(cINFO, listText({entry(server, 12, "Hills")}));
  server.setBody("/video/Hills", asText(clip));
  start(server.base());
  vr::WindowOptions o;
  o.width = 384;
  o.height = 512;
  o.capFrameRate = false;
  ASSERT_TRUE(vr::installWindowedRendering(*engine, o));
  vr::Camera* cam = addMenuCamera();
  cam->clearColor = {1, 0, 1, 1};
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Menus/Newsfeed"), nullptr);
  clNewsfeed* panel = n->getComponent<clNewsfeed>();
  ASSERT_TRUE(runUntil([&] { return panel->mFrameTexture() != nullptr; }, 20));
  ASSERT_TRUE(runUntil([&] { return panel->mFrameTexture()->revision() > 3; }, 10));
  const vr::Image img = engine->system<vr::RenderSystem>()->renderImage(1);
  if (const char* dir = std::getenv("VR_PICTURE_DIR"); dir && *dir) {
    const std::vector<uint8_t> png = vr::encodePng(img);
    std::ofstream(std::string(dir) + "/newsfeed-corners.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }

  // The share of a 5 x 5 patch round `local` (a point of the panel's node) near `want`.
  auto share = [&](vr::Vec3 local, vr::Rgba32 want) {
    const vr::Vec3 s = cam->worldToScreen(n->transformPoint(local));
    int hits = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int x = std::clamp(int(s.x) + dx, 0, img.width() - 1);
        const int y = std::clamp(img.height() - 1 - (int(s.y) + dy), 0, img.height() - 1);
        const vr::Rgba32 c = img.pixel(x, y);
        hits += std::abs(c.r - want.r) <= 16 && std::abs(c.g - want.g) <= 16 && std::abs(c.b - want.b) <= 16;
      }
    return hits / 25.0;
  };
  const vr::Rgba32 magenta{255, 0, 255, 255};
  const vr::Rgba32 rim{44, 28, 70, 255};  // the panel's (0.1, 0.12, 0.21) at 0.92 over magenta
  // The video spans x -0.8..0.8 and y -0.4..0.5 round (0, 0.05); the panel's top corners are
  // arcs of 0.46 about (+-0.42, 0.09).
  for (float side : {-1.f, 1.f}) {
    SCOPED_TRACE(side < 0 ? "left corner" : "right corner");
    EXPECT_GT(share({side * 0.77f, 0.47f, 0}, magenta), 0.9) << "the video's corner covers the panel's";
    EXPECT_GT(share({side * 0.728f, 0.398f, 0}, rim), 0.7) << "the panel's rim along its arc";
  }
  for (vr::Vec3 inside : {vr::Vec3{0, 0.45f, 0}, vr::Vec3{0, 0.05f, 0}, vr::Vec3{-0.77f, -0.37f, 0}}) {
    EXPECT_LT(share(inside, magenta), 0.1) << "the video at " << inside.x << ", " << inside.y;
    EXPECT_LT(share(inside, rim), 0.5) << "the video at " << inside.x << ", " << inside.y;
  }
}

TEST_F(NewsPanelTest, TallScreenPlacesThePanelLower) {
  FeedServer server;
  // A video on disk that no longer decodes (a download is checked before it is kept).
  writeFile("newsinfo.dat", clNewsFile::mEncodeInfo({entry(server, 12, "A")}));
  writeState(0, true, true, false);
  writeFile("video.mp4", {'n', 'o', 't', ' ', 'a', ' ', 'v', 'i', 'd', 'e', 'o'});
  start(server.base());
  addMenuCamera();
  clMenuCamera::isIphoneX = true;
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Menus/Newsfeed"), nullptr);
  clNewsfeed* panel = n->getComponent<clNewsfeed>();
  ASSERT_TRUE(runUntil([&] { return panel->pPrgCtrl == clNewsfeed::enPrgCtrl::Input; }, 10));
  EXPECT_NEAR(n->localPosition().x, 0.5f - 3.84f, 1e-4);
  EXPECT_NEAR(n->localPosition().y, -3.9f, 1e-4);
  frames(30);  // a video that does not decode leaves the screen blank, nothing worse
  EXPECT_EQ(panel->mFrameTexture(), nullptr);
}

TEST_F(NewsPanelTest, PopupShowsThePictureAndItsAnswerOpensTheStore) {
  FeedServer server;
  server.setBody(cINFO, listText({entry(server, 12, "A")}));
  server.setBody("/video/A", tinyVideo(1));
  clNewsManager* m = start(server.base());
  addMenuCamera();
  ASSERT_TRUE(settle(m));
  ASSERT_TRUE(m->mCanShow());

  writeFile("newsfeed.jpg", cTINY_JPEG);
  vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Menus/Popups/PopupNewsfeed"), nullptr);
  auto* popup = n->getComponent<clPopupNewsfeed>();
  ASSERT_NE(popup, nullptr);
  frame();
  const vr::Texture* picture = popup->newsFeedImage->texture.get();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->width(), 512);
  EXPECT_EQ(picture->height(), 512);
  EXPECT_EQ(picture->format(), vr::Texture::Format::Rgb565);
  const vr::Rgba32 px = picture->image().pixel(256, 256);
  EXPECT_GT(px.b, 150);  // blue, as the file
  EXPECT_LT(px.r, 80);
  EXPECT_FALSE(log->contains("ERROR: Null components"));

  // The second form loads the same file into any texture; a broken file changes nothing.
  vr::Texture mine(4, 4, {1, 2, 3, 255});
  EXPECT_TRUE(clPopupNewsfeed::mApplyProfilePicture(mine));
  EXPECT_EQ(mine.width(), 512);
  writeFile("newsfeed.jpg", {0xff, 0xd8, 0xff, 0x00, 0x01});
  vr::Texture kept(4, 4, {1, 2, 3, 255});
  EXPECT_FALSE(clPopupNewsfeed::mApplyProfilePicture(kept));
  EXPECT_EQ(kept.width(), 4);
  std::filesystem::remove(path("newsfeed.jpg"));
  EXPECT_FALSE(clPopupNewsfeed::mApplyProfilePicture(kept));

  // Its answer: the menu manager opens the store link on the first button's result only.
  vr::SceneNode* mm = engine->world().createNode("MenuManager");
  auto* menus = mm->addComponent<clMenuManager>();
  for (int result : {1, 0}) {
    NameTable data{{"result", int32_t(result)}};
    menus->NTF_NEWSFEED_RESULT(clNotification(nullptr, "NTF_NEWSFEED_RESULT", &data));
  }
  popup->NTF_BTN_GET_NOW();
  EXPECT_EQ(openedLinks(2), "https://store.example/A\nhttps://store.example/A\n");
}

// Store links that are not http(s) are never handed to the browser.
TEST_F(NewsPanelTest, OnlyWebStoreLinksAreOpened) {
  clNewsManager* m = start("");
  for (const char* link : {"", "market://details?id=x", "javascript:alert(1)", "file:///etc/passwd",
                           "https://ok.example/a b; rm -rf ~"}) {
    m->pStoreURL = link;
    m->mOpenStore();
  }
  EXPECT_EQ(openedLinks(1), "https://ok.example/a b; rm -rf ~\n");
  EXPECT_EQ(log->count("WARNING: openInBrowser refused"), 3);
  EXPECT_EQ(log->count("WARNING: clNewsManager: no store link to open"), 1);
}

}  // namespace
