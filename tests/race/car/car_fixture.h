#pragma once
// A headless engine with the race types and the game's layers and content, the race camera on
// "MainCamera", and a race engine whose director, stage and first track piece are real
// components on inactive nodes: only their fields and queries are used, nothing of theirs
// steps. The car is the shipped template "Game/Players/Car", stepped every frame by a stand-in
// for the engine's loop. Shared static state is reset on both sides of each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/base/random.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "platform/render/focus_blur.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "platform/templates/type_registry.h"
#include "ui/menu_touch_component.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/director/platform_base.h"
#include "race/effects/game_fx.h"
#include "race/register_types.h"
#include "race/stage/video_stage.h"
#include "core/game_refs.h"
#include "core/notification.h"
#include "core/notification_center.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"

namespace cartest {

// Stands in for the race engine's loop: steps the car once per frame.
class CarDriver : public vr::Behaviour {
  VR_TYPE(CarDriver, vr::Behaviour)
 public:
  vr::Ref<clJumper> car;

 protected:
  void onUpdate() override {
    if (clJumper* c = car.get()) c->Process();
  }
};

// Counts the posts of one message it observes.
class MessageCounter : public vr::Behaviour {
  VR_TYPE(MessageCounter, vr::Behaviour)
 public:
  int springIn = 0;
  static void declare(vr::TypeBuilder<MessageCounter>& t) {
    t.handler<&MessageCounter::NTF_SPRING_IN_SUB_MAIN>("NTF_SPRING_IN_SUB_MAIN");
  }
  void NTF_SPRING_IN_SUB_MAIN() { ++springIn; }
};

}  // namespace cartest

class CarTest : public ::testing::Test {
 protected:
  using State = clJumper::ePlayerState;

  void SetUp() override {
    registerCoreTypes();
    registerProgressTypes();
    registerRaceTypes();
    vr::TypeRegistry::global().add<cartest::CarDriver>();
    vr::TypeRegistry::global().add<cartest::MessageCounter>();
    resetStatics();
    vr::logcfg::setStderr(false);
    std::string error;
    ASSERT_TRUE(vr::Layers::loadFile(std::string(VR_CONTENT_DIR) + "/Project/Layers.json", error)) << error;
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);
    vr::Input::get().reset();
    vr::Random::seed(7);

    camera = world().createNode("MainCamera");
    camera->setTag("MainCamera");
    camera->addComponent<vr::Camera>();
    blur = camera->addComponent<vr::FocusBlur>();
    blur->setEnabled(false);
    raceCamera = camera->addComponent<clMainCamera>();
    raceCamera->focus = blur;

    makeRace();
    car = carNode->getComponent<clJumper>();
    ASSERT_NE(car, nullptr);
    raceEngine->jumper = car;
    vr::SceneNode* driverNode = world().createNode("Driver");
    driverNode->addComponent<cartest::CarDriver>()->car = car;
    car->Init();
  }
  void TearDown() override {
    engine.reset();
    resetStatics();
    vr::Layers::reset();
    vr::Input::get().reset();
    vr::logcfg::setStderr(true);
  }
  static void resetStatics() {
    vrtest::freshStatics();
    vr::Platform::setKind(vr::PlatformKind::Desktop);
    vr::Platform::setEditor(false);
  }

  // The engine node and its collaborators stay inactive: their fields are the fixture.
  void makeRace() {
    engineNode = world().createNode("Engine");
    engineNode->setActive(false);
    raceEngine = engineNode->addComponent<clEngine>();
    maestro = engineNode->addComponent<clMaestro>();
    raceEngine->maestro = maestro;
    raceEngine->enemyFactory = engineNode->addComponent<clEnemyFactory>();
    raceEngine->enemyDispenser = engineNode->addComponent<clEnemyDispenser>();
    profile = engineNode->addComponent<clProfileManager>();
    clGameRefs::pProfileManager = profile;
    clGameRefs::pEngine.mAssign(engineNode);
    fx = engineNode->addComponent<clGameFx>();
    clGameFx::instance = fx;

    vr::SceneNode* pieceNode = world().createNode("Piece");
    pieceNode->setActive(false);
    auto* piece = pieceNode->addComponent<clPlatformBase>();
    startMark = world().createNode("PlayerStart", pieceNode);
    startMark->setLocalPosition({0, 0, 5});
    startMark->setLocalScale({1.1f, 1.1f, 1.1f});
    piece->playerStartPos = startMark;
    maestro->track.platformsArray = {vr::Ref<clPlatformBase>(piece)};
    maestro->playerStartPos = startMark;

    vr::SceneNode* stageNode = world().createNode("Stage");
    stageNode->setActive(false);
    stage = stageNode->addComponent<clVideoStage>();
    leftEdge = world().createNode("PlayerMin", stageNode);
    leftEdge->setLocalPosition({-2.9f, 0, 0});
    rightEdge = world().createNode("PlayerMax", stageNode);
    rightEdge->setLocalPosition({2.9f, 0, 0});
    stage->gp.playerMin = leftEdge;
    stage->gp.playerMax = rightEdge;
    stage->gp.playerMinSpeed = 0.7f;
    stage->gp.playerMaxSpeed = 1.0f;
    // The cursor must be active to carry the car: a root of its own.
    cursor = world().createNode("Cursor");
    stage->cursor = cursor;
    maestro->videoStage = stage;

    carNode = vr::instantiate(vr::NodeTemplate("Game/Players/Car"), nullptr);
    ASSERT_NE(carNode, nullptr);
  }

  // A fresh fixture within a test that walks a table of whole races.
  void restart() {
    TearDown();
    SetUp();
  }
  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  void setFrameTime(double dt) { engine->setBackend(std::make_unique<vr::HeadlessBackend>(dt)); }

  // The car through INIT and the wait, driving: the director is idle and the race is live.
  void toRun() {
    maestro->currentState = clMaestro::STATE_IDLE;
    frames(2);  // onStart, INIT
    frames(2);  // IDLE, WAIT
    clEngine::gameIsLive = true;
    frames(1);
    ASSERT_EQ(car->currentState, State::RUN);
  }

  // The desktop finger: the primary button and the mouse position.
  static void press(vr::Vec2 p) {
    vr::Input::get().pushMouseMove(p);
    vr::Input::get().pushMouseButton(0, true);
  }
  static void moveTo(vr::Vec2 p) { vr::Input::get().pushMouseMove(p); }
  static void release() { vr::Input::get().pushMouseButton(0, false); }

  // A trigger contact reported to the car, from a node on `layer` with `tag`.
  vr::SceneNode* touchHazard(const char* layer, const char* tag, vr::SceneNode* parent = nullptr) {
    vr::SceneNode* n = world().createNode("Hazard", parent);
    n->setLayer(vr::Layers::nameToLayer(layer));
    n->setTag(tag);
    deliverTrigger(n);
    return n;
  }
  void deliverTrigger(vr::SceneNode* other) {
    vr::Contact c;
    c.other = other;
    c.otherIsTrigger = true;
    world().deliverContact(*carNode, c, true);
  }

  std::unique_ptr<vr::Engine> engine;
  vr::SceneNode* camera = nullptr;
  vr::FocusBlur* blur = nullptr;
  clMainCamera* raceCamera = nullptr;
  vr::SceneNode* engineNode = nullptr;
  clEngine* raceEngine = nullptr;
  clMaestro* maestro = nullptr;
  clProfileManager* profile = nullptr;
  clGameFx* fx = nullptr;
  vr::SceneNode* startMark = nullptr;
  clVideoStage* stage = nullptr;
  vr::SceneNode* leftEdge = nullptr;
  vr::SceneNode* rightEdge = nullptr;
  vr::SceneNode* cursor = nullptr;
  vr::SceneNode* carNode = nullptr;
  clJumper* car = nullptr;
};
