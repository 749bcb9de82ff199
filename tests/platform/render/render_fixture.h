#pragma once
// A real window (under Xvfb in `make test`) with the OpenGL renderer, and helpers to build the
// small scenes the pixel tests look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/camera/camera.h"
#include "platform/image/image.h"
#include "platform/loop/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/scene_node.h"
#include "platform/window/windowed.h"

namespace vr::test {

constexpr int kUiLayer = 5;

class WindowedRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display: `make test` runs this under Xvfb";
    ASSERT_TRUE(installWindowedRendering(engine, windowOptions()));
    rs = engine.system<RenderSystem>();
    ASSERT_NE(rs, nullptr);
  }

  // The window the test draws into; called once from SetUp.
  virtual WindowOptions windowOptions() const {
    WindowOptions o;
    o.width = 300;  // not the screen's aspect: the letterbox is exercised too
    o.height = 500;
    o.capFrameRate = false;
    return o;
  }

  // A perspective camera at the origin looking along +z that clears to `clear`.
  Camera* raceCamera(Rgba clear) {
    SceneNode* n = engine.world().createNode("MainCamera");
    n->setTag("MainCamera");
    auto* c = n->addComponent<Camera>();
    c->fieldOfView = 60;
    c->clearColor = clear;
    c->cullingMask = ~(1u << kUiLayer);
    return c;
  }
  // An orthographic camera over the interface layer, drawn after the race camera.
  Camera* menuCamera() {
    SceneNode* n = engine.world().createNode("MenuCamera");
    n->setPosition({0, 0, -10});
    auto* c = n->addComponent<Camera>();
    c->orthographic = true;
    c->orthographicSize = 5.12f;  // 100 screen units per world unit
    c->depth = 1;
    c->clearDepthOnly = true;
    c->cullingMask = 1u << kUiLayer;
    return c;
  }
  MeshRenderer* box(Vec3 pos, Vec3 scale, Rgba color) {
    SceneNode* n = engine.world().createNode("Box");
    n->setPosition(pos);
    n->setLocalScale(scale);
    auto* m = n->addComponent<MeshRenderer>();
    m->mesh = PrimitiveMesh::Box;
    m->ownMaterial().shader = Material::Shader::Unlit;
    m->ownMaterial().setColor(color);
    return m;
  }
  SpriteRenderer* sprite(Vec3 pos, Vec2 size, Rgba color) {
    SceneNode* n = engine.world().createNode("Sprite");
    n->setLayer(kUiLayer);
    n->setPosition(pos);
    auto* s = n->addComponent<SpriteRenderer>();
    s->size = size;
    s->color = color;
    return s;
  }
  // The pixel at screen point (x, y) (bottom-left origin) of a capture at `scale`.
  static Rgba32 at(const Image& img, float x, float y, int scale = 1) {
    return img.pixel(int(x * scale), img.height() - 1 - int(y * scale));
  }

  Engine engine;
  RenderSystem* rs = nullptr;
};

inline bool near(Rgba32 a, Rgba32 b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::string str(Rgba32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace vr::test
