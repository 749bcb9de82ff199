/*
 * Gives each interface test a running headless engine and lets it create the overlay when it is
 * ready. The content folder is built once per suite and shared, while the engine, the cameras, the
 * save folder and the race objects are new for each test. SetUp() puts the process-wide state in
 * place before it creates the engine, and TearDown() destroys the engine before it resets that
 * state. A test then calls makeInterface(), steps with frames() and reads the result through the
 * small probes.
 */
#pragma once
// The shipped in-race overlay ("Game/Interface/RaceInterface") on a headless engine, with the
// start scene's two cameras (the race camera at (0, 2, -8) looking along +z, the orthographic
// menu camera at z = -10 with half-height 5.12) and a race engine whose node stays inactive:
// it only hands its director and car to the interface. The content root is a temporary folder
// that links the game's content and adds a small clip (90 frames) for the stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ui/menu_gauge.h"
#include "ui/menu_position_component.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/text/text_label.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/interface/go_to_reload.h"
#include "race/interface/interface.h"
#include "race/register_types.h"
#include "services/register_types.h"
#include "core/game_refs.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"
#include "tests/platform/video/test_clip.h"
#include "tests/support/temp_dir.h"

class InterfaceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    namespace fs = std::filesystem;
    dir_ = vr::testclip::makeClipFolder();
    ASSERT_FALSE(dir_.empty()) << "the ffmpeg tool is needed";
    // Links keep the game's content in place and cost no copying. A content entry with the same
    // name as something already in the clip folder would make create_symlink throw.
    for (const auto& e : fs::directory_iterator(VR_CONTENT_DIR)) fs::create_symlink(e.path(), dir_ / e.path().filename());
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  void SetUp() override {
    registerCoreTypes();
    registerProgressTypes();
    registerServiceTypes();
    registerRaceTypes();
    // Statics are reset on both sides of a test, so that neither an earlier test nor this one
    // passes values on.
    resetStatics();
    vr::logcfg::setStderr(false);
    vr::Files::setSaveFolder(save.str());
    std::string error;
    // Layers come straight from the game's content, while the engine below reads through the
    // linked folder, which also holds the clip.
    ASSERT_TRUE(vr::Layers::loadFile(VR_CONTENT_DIR "/Project/Layers.json", error)) << error;
    vr::EngineConfig cfg;
    cfg.contentDir = dir_.string();
    engine = std::make_unique<vr::Engine>(cfg);

    raceCameraNode = world().createNode("MainCamera");
    raceCameraNode->setTag("MainCamera");
    raceCameraNode->setPosition({0, 2, -8});
    raceCamera = raceCameraNode->addComponent<vr::Camera>();
    menuCameraNode = world().createNode("MenuCamera");
    menuCameraNode->setPosition({0, 0, -10});
    menuCamera = menuCameraNode->addComponent<vr::Camera>();
    menuCamera->orthographic = true;
    menuCamera->orthographicSize = 5.12f;
    menuCamera->farPlane = 100;

    engineNode = world().createNode("Engine");
    // Switched off before the components are added, so the race never starts by itself. That is
    // also why the director and the car are wired by hand below.
    engineNode->setActive(false);
    raceEngine = engineNode->addComponent<clEngine>();
    maestro = engineNode->addComponent<clMaestro>();
    jumper = engineNode->addComponent<clJumper>();
    raceEngine->maestro = maestro;
    raceEngine->jumper = jumper;
    clGameRefs::pEngine.mAssign(engineNode);
  }
  void TearDown() override {
    // The time scale is global and would outlive the engine, so a test that pauses or slows time
    // must not hand it on.
    vr::Time::setTimeScale(1);
    // The engine goes first, taking its world and nodes with it, while the statics, the save
    // folder and the layers are still in place.
    engine.reset();
    resetStatics();
    vr::Files::setSaveFolder("");
    vr::Layers::reset();
    vr::logcfg::setStderr(true);
  }
  static void resetStatics() {
    vrtest::freshStatics();
  }

  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // The shipped overlay as a root; its start runs in the next frame.
  clInterface* makeInterface() {
    std::string error;
    // Loading the template explicitly first gets the reason for a failure into the test's output.
    // The result can still be null, so callers have to check it.
    if (!vr::TemplateStore::global().load("Game/Interface/RaceInterface", &error)) ADD_FAILURE() << error;
    ui = vr::instantiate(vr::NodeTemplate("Game/Interface/RaceInterface"), nullptr);
    if (!ui) return nullptr;
    return ui->getComponent<clInterface>();
  }
  std::string text(const vr::Ref<vr::TextLabel>& l) const { return l ? l->text() : "<none>"; }
  float gauge(const clInterface* i) const { return i->guageProgress->value; }
  // Counts the trails in use; every entry of goToArray must be set, as each is dereferenced
  // unchecked.
  int busyTrails(const clInterface* i) const {
    int n = 0;
    for (const auto& t : i->goToArray)
      if (!t->IsAvailable()) ++n;
    return n;
  }

  static inline std::filesystem::path dir_;
  // A member of the fixture, so each test gets its own folder, unlike the shared content folder
  // above.
  vrtest::TempDir save{"vr_interface_"};
  std::unique_ptr<vr::Engine> engine;
  // The raw pointers from here on refer to objects owned by the engine's world and are valid only
  // until TearDown() resets the engine.
  vr::SceneNode* raceCameraNode = nullptr;
  vr::Camera* raceCamera = nullptr;
  vr::SceneNode* menuCameraNode = nullptr;
  vr::Camera* menuCamera = nullptr;
  vr::SceneNode* engineNode = nullptr;
  clEngine* raceEngine = nullptr;
  clMaestro* maestro = nullptr;
  clJumper* jumper = nullptr;
  vr::SceneNode* ui = nullptr;
};
