#pragma once
// A headless engine with the toolkit's types, the content folder as template root and the
// start scene's orthographic menu camera (node "MenuCamera" at z = -10, half-height 5.12).
// Components are configured before they wake, as a template clone is. Shared static state is
// reset on both sides of each test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ui/menu_touch_component.h"
#include "ui/register_toolkit_types.h"
#include "ui/swipe_control.h"
#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "core/game_refs.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerToolkitTypes();
    resetStatics();
    vr::logcfg::setStderr(false);
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);
    vr::Input::get().reset();
    menuCameraNode = world().createNode("MenuCamera");
    menuCameraNode->setPosition({0, 0, -10});
    menuCamera = menuCameraNode->addComponent<vr::Camera>();
    menuCamera->orthographic = true;
    menuCamera->orthographicSize = 5.12f;
    menuCamera->farPlane = 100;
  }
  void TearDown() override {
    vr::Time::setTimeScale(1);
    engine.reset();
    vr::Input::get().reset();
    resetStatics();
    vr::logcfg::setStderr(true);
  }
  static void resetStatics() {
    vrtest::freshStatics();
  }

  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // Frames of `dt` seconds from the next one on.
  void setFrameTime(double dt) { engine->setBackend(std::make_unique<vr::HeadlessBackend>(dt)); }

  // Attaches a T to `node`, set up by `configure` before it wakes.
  template <class T>
  T* attach(vr::SceneNode* node, const std::function<void(T&)>& configure = {}) {
    auto c = std::make_unique<T>();
    if (configure) configure(*c);
    return static_cast<T*>(node->attach(std::move(c)));
  }
  vr::SceneNode* node(const std::string& name, vr::SceneNode* parent = nullptr) {
    return world().createNode(name, parent);
  }

  std::unique_ptr<vr::Engine> engine;
  vr::SceneNode* menuCameraNode = nullptr;
  vr::Camera* menuCamera = nullptr;
};
