#pragma once
// A headless engine with the race types, the race camera on a node "MainCamera", and the
// content root in a temporary folder holding a small clip (90 frames at 30 fps, 3 s). Stages
// are built in code so each test shows the keyframes it reads. Shared static state is reset
// on both sides of each test.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/camera/camera.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/templates/node_template.h"
#include "platform/video/video_player_component.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/register_types.h"
#include "race/stage/level_collider_randomizer.h"
#include "race/stage/road_manager.h"
#include "race/stage/theme_manager.h"
#include "race/stage/video_stage.h"
#include "core/game_refs.h"
#include "tests/support/core/fresh_statics.h"
#include "tests/platform/video/test_clip.h"

class StageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = vr::testclip::makeClipFolder();
    ASSERT_FALSE(dir_.empty()) << "the ffmpeg tool is needed";
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }

  void SetUp() override {
    registerRaceTypes();
    resetStatics();
    vr::logcfg::setStderr(false);
    vr::EngineConfig cfg;
    cfg.contentDir = dir_.string();
    engine = std::make_unique<vr::Engine>(cfg);
    std::string error;
    ASSERT_TRUE(vr::Layers::loadFile(VR_CONTENT_DIR "/Project/Layers.json", error)) << error;
    vr::Random::seed(7);
    camera = world().createNode("MainCamera");
    camera->setTag("MainCamera");
    camera->addComponent<vr::Camera>();
    raceCamera = camera->addComponent<clMainCamera>();
  }
  void TearDown() override {
    engine.reset();
    resetStatics();
    vr::Layers::reset();
    vr::logcfg::setStderr(true);
  }
  static void resetStatics() {
    vrtest::freshStatics();
  }

  // The game's own content folder as the template root (the road, the themes).
  void useGameContent() { vr::TemplateStore::global().setRoot(VR_CONTENT_DIR); }

  // A race engine with its director, registered as the running one. Its node stays inactive:
  // only the director's race-end flag and killAtY are read here.
  clMaestro* makeDirector() {
    vr::SceneNode* n = world().createNode("Engine");
    n->setActive(false);
    auto* e = n->addComponent<clEngine>();
    auto* m = n->addComponent<clMaestro>();
    e->maestro = m;
    clGameRefs::pEngine.mAssign(n);
    return m;
  }

  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // Frames of `dt` seconds from the next one on (longer than the usual stall clamp allowed).
  void setFrameTime(double dt) {
    vr::Time::state().maximumDeltaTime = 1.f;
    engine->setBackend(std::make_unique<vr::HeadlessBackend>(dt));
  }

  // Two keyframes at 0 s and 10 s, each with its own pose and motion.
  static std::vector<stStageKeyframe> twoKeyframes() {
    stStageKeyframe a, b;
    a.keyframeTime = 0;
    a.motionDelta = {0, 0, 20};
    a.cameraPosition = {0, 2, -8};
    a.cameraRotation = {8, 0, 0};
    a.cameraFarPlane = 1000;
    b.keyframeTime = 10;
    b.motionDelta = {0, 0, 40};
    b.cameraPosition = {4, 6, 92};
    b.cameraRotation = {16, 20, 0};
    b.cameraFarPlane = 600;
    return {a, b};
  }

  // A stage node with its player component, cursor and finish line; created whole, then woken.
  clVideoStage* makeStage(std::vector<stStageKeyframe> keyframes, const std::string& clip = "clip.mp4") {
    vr::SceneNode* n = world().createNode("Stage");
    n->setActive(false);
    auto* vp = n->addComponent<vr::VideoPlayerComponent>();
    vp->clip = clip;
    vr::SceneNode* cursor = world().createNode("Cursor", n);
    vr::SceneNode* finish = world().createNode("FinishLine", n);
    finish->setLocalPosition({0, 0, 900});
    auto* s = n->addComponent<clVideoStage>();
    s->ep.keyframes = std::move(keyframes);
    s->videoPlayer = vp;
    s->cursor = cursor;
    s->gp.finishLine = finish;
    n->setActive(true);
    return s;
  }

  // Steps until the stage is READY (its video prepared), for at most five real seconds.
  bool ready(clVideoStage* s) {
    for (int i = 0; i < 500 && s->currentState != clVideoStage::eState::READY; ++i) {
      engine->step();
      if (s->currentState != clVideoStage::eState::READY)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return s->currentState == clVideoStage::eState::READY;
  }

  static std::filesystem::path dir_;
  std::unique_ptr<vr::Engine> engine;
  vr::SceneNode* camera = nullptr;
  clMainCamera* raceCamera = nullptr;
};

inline std::filesystem::path StageTest::dir_;
