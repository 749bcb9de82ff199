// The gear as a real window draws it (under Xvfb in `make test`): a short stretch of road with
// the three guns on stands, the retreating figure with its help balloon, buoys on the water,
// the sliding barrier, and the in-race overlay with the inventory holding the four keys. The
// pixels where the keys, the buoy, the figure and the barrier stand show their colours.
// Skipped without a display. With VR_PICTURE_DIR set, the frame is also written there as
// "gear.png" to look at.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/camera/camera.h"
#include "platform/image/image.h"
#include "platform/image/image_codec.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/window/windowed.h"
#include "race/gear/evil_guy.h"
#include "race/gear/weapon_directional.h"
#include "race/interface/interface.h"
#include "tests/race/gear/gear_fixture.h"

namespace gear_test {
namespace {

struct Mean {
  double r = 0, g = 0, b = 0;
};

class GearPictureTest : public GearTest {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: `make test` runs this under Xvfb";
    GearTest::SetUp();
    vr::WindowOptions o;
    o.width = 384;  // the capture is of the virtual screen whatever the window
    o.height = 512;
    o.capFrameRate = false;
    ASSERT_TRUE(vr::installWindowedRendering(*engine, o));
    rs = engine->system<vr::RenderSystem>();
    ASSERT_NE(rs, nullptr);

    const uint32_t overlayBit = 1u << vr::Layers::nameToLayer("MenuCamera");
    vr::SceneNode* camNode = &camera->node();
    camNode->setTag("MainCamera");
    camNode->setPosition({0, 4.2f, -7});
    camNode->setEulerAngles({16, 0, 0});
    raceCam = camNode->addComponent<vr::Camera>();
    raceCam->fieldOfView = 65;
    raceCam->clearColor = {0.55f, 0.74f, 0.95f, 1};
    raceCam->cullingMask = ~overlayBit;
    vr::SceneNode* menuNode = world().createNode("MenuCamera");
    menuNode->setPosition({0, 0, -10});
    menuCam = menuNode->addComponent<vr::Camera>();
    menuCam->orthographic = true;
    menuCam->orthographicSize = 5.12f;
    menuCam->farPlane = 100;
    menuCam->depth = 1;
    menuCam->clearDepthOnly = true;
    menuCam->cullingMask = overlayBit;
  }

  vr::SceneNode* box(const std::string& name, vr::Vec3 pos, vr::Vec3 scale, vr::Rgba colour) {
    vr::SceneNode* n = world().createNode(name);
    n->setPosition(pos);
    n->setLocalScale(scale);
    auto* m = n->addComponent<vr::MeshRenderer>();
    m->mesh = vr::PrimitiveMesh::Box;
    m->material = std::make_shared<vr::Material>();
    m->material->setColor(colour);
    return n;
  }
  vr::SceneNode* place(const std::string& path, vr::Vec3 pos, vr::Vec3 euler = {}, float scale = 1) {
    std::string error;
    if (!vr::TemplateStore::global().load(path, &error)) ADD_FAILURE() << error;
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(path), nullptr, pos, vr::Quat::euler(euler));
    if (n) n->setLocalScale({scale, scale, scale});
    return n;
  }
  // Mean colour of a 7 x 7 patch around where `world` lands through `cam`.
  Mean meanAt(const vr::Camera& cam, vr::Vec3 world) const {
    const vr::Vec3 s = cam.worldToScreen(world);
    Mean m;
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const int px = std::clamp(int(s.x) + dx, 0, img.width() - 1);
        const int py = std::clamp(img.height() - 1 - (int(s.y) + dy), 0, img.height() - 1);
        const vr::Rgba32 p = img.pixel(px, py);
        m.r += p.r, m.g += p.g, m.b += p.b, ++n;
      }
    m.r /= n, m.g /= n, m.b /= n;
    return m;
  }
  static std::string str(const Mean& m) {
    return "(" + std::to_string(int(m.r)) + ", " + std::to_string(int(m.g)) + ", " + std::to_string(int(m.b)) + ")";
  }

  vr::RenderSystem* rs = nullptr;
  vr::Camera* raceCam = nullptr;
  vr::Camera* menuCam = nullptr;
  vr::Image img;
};

TEST_F(GearPictureTest, TheGearStandsOnTheTrackAndTheKeysInTheOverlay) {
  // The stretch of road: grass, the road with its edge lines, water on the right.
  box("Grass", {-8, -0.1f, 30}, {16, 0.2f, 90}, {0.32f, 0.6f, 0.28f, 1});
  box("Road", {0, 0, 30}, {6, 0.2f, 90}, {0.3f, 0.31f, 0.34f, 1});
  box("EdgeL", {-2.9f, 0.11f, 30}, {0.15f, 0.02f, 90}, {0.95f, 0.95f, 0.95f, 1});
  box("EdgeR", {2.9f, 0.11f, 30}, {0.15f, 0.02f, 90}, {0.95f, 0.95f, 0.95f, 1});
  box("Water", {12, -0.15f, 30}, {18, 0.2f, 90}, {0.16f, 0.42f, 0.7f, 1});
  for (float x : {-2.0f, 0.f, 2.0f}) box("Stand", {x, 0.45f, 2.5f}, {0.9f, 0.7f, 0.9f}, {0.75f, 0.72f, 0.66f, 1});

  place("Game/Gear/Weapons/Gun", {-2.0f, 1.05f, 2.5f}, {0, 35, 0}, 1.2f);
  place("Game/Gear/Weapons/AutoAimGun", {0, 0.8f, 2.5f}, {0, 200, 0}, 1.3f);
  vr::SceneNode* turretNode = place("Game/Gear/Weapons/DirectionalTurret", {2.0f, 0.8f, 2.5f}, {0, -30, 0}, 1.3f);
  ASSERT_NE(turretNode, nullptr);
  turretNode->getComponent<clWeaponDirectional>()->StartFire();  // shows its gun
  vr::SceneNode* guy = place("Game/Gear/EvilGuy", {-4.0f, 0, 8});
  vr::SceneNode* buoyNear = place("Game/Gear/Buoy", {4.6f, -0.05f, 7});
  place("Game/Gear/Buoy", {6.4f, -0.05f, 15});
  vr::SceneNode* barrier = place("Game/Gear/MovingObstacle", {0, 0.1f, 16});
  ASSERT_TRUE(guy && buoyNear && barrier);

  vr::SceneNode* ui = place("Game/Interface/RaceInterface", {});
  ASSERT_NE(ui, nullptr);
  vr::SceneNode* invNode = place("Game/Gear/Inventory", {3.3f, 2.72f, 0});
  ASSERT_NE(invNode, nullptr);
  clInventory* inv = invNode->getComponent<clInventory>();
  for (int32_t k : {0, 1, 2, 3}) ASSERT_GE(inv->AddItem(clInventory::eItem(k), "door", k, 0, false, {}), 0);
  frames(1);
  ui->getComponent<clInterface>()->Show();
  // Half a second of game time: the top panel springs in, the keys' flashes are over, the
  // buoys swing a little and the figure still idles.
  const double until = vr::Time::time() + 0.5;
  while (vr::Time::time() < until) frames(1);
  ASSERT_EQ(guy->getComponent<clEvilGuy>()->currentState, clEvilGuy::eState::WAIT_RETREAT)
      << "the window's frames ran longer than a second";

  img = rs->renderImage(1);
  ASSERT_FALSE(img.empty());
  if (const char* dir = std::getenv("VR_PICTURE_DIR"); dir && *dir) {
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> png = vr::encodePng(img);
    if (FILE* f = std::fopen((std::filesystem::path(dir) / "gear.png").c_str(), "wb")) {
      std::fwrite(png.data(), 1, png.size(), f);
      std::fclose(f);
    }
  }

  // The keys, each in its colour, in their slots.
  const struct {
    const char* name;
    int strong;  // 0 r, 1 g, 2 b, 3 r and g
  } keys[] = {{"blue", 2}, {"green", 1}, {"red", 0}, {"yellow", 3}};
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(keys[k].name);
    vr::SceneNode* shaft = inv->slots[size_t(k)].item->find("Look/Shaft");
    ASSERT_NE(shaft, nullptr);
    const Mean m = meanAt(*menuCam, shaft->position());
    const double c[3] = {m.r, m.g, m.b};
    if (keys[k].strong < 3) {
      for (int o = 0; o < 3; ++o) {
        if (o == keys[k].strong) continue;
        EXPECT_GT(c[keys[k].strong], c[o] + 40) << str(m);
      }
    } else {
      EXPECT_GT(std::min(m.r, m.g), m.b + 80) << str(m);
    }
  }
  // The buoy's red top, the figure's purple cloak, the barrier's orange.
  const Mean buoy = meanAt(*raceCam, buoyNear->find("Top")->position());
  EXPECT_GT(buoy.r, buoy.g + 60) << str(buoy);
  EXPECT_GT(buoy.r, buoy.b + 60) << str(buoy);
  const Mean cloak = meanAt(*raceCam, guy->find("Figure/Cloak")->position());
  EXPECT_GT(cloak.b, cloak.g + 10) << str(cloak);
  EXPECT_GT(cloak.r, cloak.g) << str(cloak);
  EXPECT_LT(cloak.g, 90) << str(cloak);
  const Mean block = meanAt(*raceCam, barrier->find("Block/Barrier")->position() + vr::Vec3(0.45f, 0.2f, -0.2f));
  EXPECT_GT(block.r, block.g + 50) << str(block);
  EXPECT_GT(block.g, block.b + 30) << str(block);
}

}  // namespace
}  // namespace gear_test
