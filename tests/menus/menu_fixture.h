#pragma once
// A headless engine with the shell, toolkit and menu types, the game's content folder as
// template root (tests add their own templates from memory), a captured log and the shared
// static state reset on both sides of each test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "menus/menu_camera.h"
#include "menus/menu_manager.h"
#include "menus/register_types.h"
#include "ui/menu_touch_component.h"
#include "ui/register_toolkit_types.h"
#include "ui/swipe_control.h"
#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/text/text_label.h"
#include "core/game_data.h"
#include "core/game_refs.h"
#include "core/notification_center.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerToolkitTypes();
    registerMenuTypes();
    vr::registerTextTypes();
    resetStatics();
    vr::logcfg::setStderr(false);
    log = std::make_unique<vr::LogCapture>();
    std::string layersError;
    ASSERT_TRUE(vr::Layers::loadFile(std::string(VR_CONTENT_DIR) + "/Project/Layers.json", layersError)) << layersError;
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);
    vr::Input::get().reset();
  }
  void TearDown() override {
    vr::TemplateStore::global().dropTexts();
    vr::Time::setTimeScale(1);
    engine.reset();
    vr::Input::get().reset();
    vr::Layers::reset();
    resetStatics();
    log.reset();
    vr::logcfg::setStderr(true);
  }
  static void resetStatics() {
    vrtest::freshStatics();
    clMenuCamera::raceAspectSource = nullptr;
  }

  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // Attaches a T to `node`, set up by `configure` before it wakes (as a template clone is).
  template <class T>
  T* attach(vr::SceneNode* node, const std::function<void(T&)>& configure = {}) {
    auto c = std::make_unique<T>();
    if (configure) configure(*c);
    return static_cast<T*>(node->attach(std::move(c)));
  }

  // The start scene's nodes of these names (with everything under them), loaded alone.
  void loadStartSceneNodes(const std::vector<std::string>& names) {
    const std::string scene = readFile(std::string(VR_CONTENT_DIR) + "/Scenes/Start.json");
    std::string text = "{ \"nodes\": [";
    for (size_t i = 0; i < names.size(); ++i) text += (i ? ", " : "") + nodeText(scene, names[i]);
    text += "] }";
    vr::TemplateStore::global().putText("Test/StartPart", text);
    ASSERT_FALSE(vr::loadScene("Test/StartPart").empty());
  }

  std::unique_ptr<vr::Engine> engine;
  std::unique_ptr<vr::LogCapture> log;

 private:
  static std::string readFile(const std::string& path);
  // The text of the root node named `name` in a scene file (its object, braces matched).
  static std::string nodeText(const std::string& scene, const std::string& name);
};

inline std::string MenuTest::readFile(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}

inline std::string MenuTest::nodeText(const std::string& scene, const std::string& name) {
  const size_t key = scene.find("\"name\": \"" + name + "\"");
  if (key == std::string::npos) return "{}";
  const size_t open = scene.rfind('{', key);
  int depth = 0;
  for (size_t i = open; i < scene.size(); ++i) {
    if (scene[i] == '{') ++depth;
    if (scene[i] == '}' && --depth == 0) return scene.substr(open, i - open + 1);
  }
  return "{}";
}
