/*
 * Puts up a small race world before each test and takes it down after. SetUp registers the types,
 * loads the layers, creates the engine, then makes the nodes and wires the race's collaborators to
 * each other by hand. A test then fills the pool, with real templates through buildPool or with
 * recording actors through buildProbePool, before it calls spawn or actorAt. From there it moves
 * the car with setCar and advances time with frames. Statics and layers are reset at both ends, so
 * one test's state does not reach the next.
 */
#pragma once
// A race scene small enough to read: a real engine on the headless backend with physics, the
// content's layers and templates, and the race's collaborators as real components that do not
// step by themselves (the race engine, the race director, the player's car and the race
// camera are disabled; the test plays their part). The pool and the dispenser are live.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/loop/engine.h"
#include "platform/loop/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/volume.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "race/actors/coin.h"
#include "race/actors/enemy_a.h"
#include "race/actors/enemy_base.h"
#include "race/actors/enemy_dispenser.h"
#include "race/actors/enemy_factory.h"
#include "race/actors/spawn_region.h"
#include "race/car/jumper.h"
#include "race/car/main_camera.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/stage/theme_manager.h"
#include "race/stage/video_actor.h"
#include "race/stage/video_stage.h"
#include "core/game_refs.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"
#include "progress/register_types.h"
#include "race/register_types.h"
#include "services/register_types.h"
#include "ui/register_toolkit_types.h"

namespace actors_test {

inline constexpr const char* kCoin = "Game/Enemies/Coin";
inline constexpr const char* kBot = "Game/Enemies/BotCar";

// A stand-in actor that records what is asked of it (types the game has no actor for).
class clProbeActor : public clEnemyBase {
  VR_TYPE(clProbeActor, clEnemyBase)

 public:
  int starts = 0, goUnders = 0, finishes = 0, pauses = 0, unpauses = 0;
  float damage = 0;
  vr::Vec3 startPos;
  void Init() override {
    clEnemyBase::Init();
    // State 1 and not available mean "in use": the collider tests treat state 1 as live, and Kill
    // puts the probe back in the pool.
    currentState = 1;
    isAvailable = false;
  }
  void StartEnemy(vr::Vec3 pos, vr::Vec3, int32_t, int32_t) override {
    ++starts;
    startPos = pos;
    node().setPosition(pos);
  }
  // Local, not world: the parking spot is relative to the factory node, the probe's parent.
  void KillFX() override { node().setLocalPosition(defaultFactoryPosition); }
  void PauseAnimations() override { ++pauses; }
  void UnPauseAnimations() override { ++unpauses; }
  void GoUnder() override { ++goUnders; }
  void Finish() override {
    clEnemyBase::Finish();
    ++finishes;
  }
  // Adds up over calls, so a test that reuses a probe for several cases must zero it in between.
  float NotifyTakeDamage(float d) override {
    damage += d;
    return d;
  }
  float GetMaxHP() override { return 1; }
  float GetCurrentHP() override { return 1; }
  float GetDamagePower() override { return 0; }
};

// No pool exists after this SetUp. A derived fixture calls ActorsTest::SetUp first and builds its
// pool next, since the builders need the factory, dispenser and world made here.
class ActorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerProgressTypes();
    registerServiceTypes();
    registerToolkitTypes();
    registerRaceTypes();
    vr::TypeRegistry::global().add<clProbeActor>();
    vrtest::freshStatics();
    vr::logcfg::setStderr(false);
    vr::Layers::reset();
    std::string error;
    ASSERT_TRUE(vr::Layers::loadFile(std::string(VR_CONTENT_DIR) + "/Project/Layers.json", error)) << error;
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);
    // A fixed seed makes the random draws repeat from run to run.
    vr::Random::seed(7);

    race = world().createNode("Engine");
    raceEngine = race->addComponent<clEngine>();
    // With the race engine off, a test that needs the pool's step calls factory->Process() itself
    // before the frame, as the coin tests do.
    raceEngine->setEnabled(false);
    factory = world().createNode("EnemyFactory", race)->addComponent<clEnemyFactory>();
    dispenser = world().createNode("Dispenser", race)->addComponent<clEnemyDispenser>();
    maestro = world().createNode("Maestro", race)->addComponent<clMaestro>();
    maestro->setEnabled(false);

    vr::SceneNode* car = world().createNode("Player", race);
    car->setLayer(vr::Layers::nameToLayer("Player"));
    auto* body = car->addComponent<vr::RigidBody>();
    // Tests place the car with setPosition, so neither forces nor gravity may move it between
    // frames.
    body->isKinematic = true;
    body->useGravity = false;
    auto* capsule = car->addComponent<vr::CapsuleVolume>();
    capsule->center = {0, 1.26f, 0};
    capsule->radius = 0.31f;
    capsule->height = 2.5f;
    jumper = car->addComponent<clJumper>();
    jumper->setEnabled(false);
    // The bots' lane edges. A bot at x 1 is right of the middle, so it starts in lane 1 and heads
    // for lane 0 at -2.9; the lane tests expect these numbers.
    jumper->trackMinX = -2.9f;
    jumper->trackMaxX = 2.9f;
    jumper->trackMiddleX = 0;
    car->setPosition({0, 0, -100});  // out of everyone's way until a test moves it

    vr::SceneNode* cam = world().createNode("MainCamera");
    camera = cam->addComponent<clMainCamera>();
    camera->setEnabled(false);

    // The stage only lends its finish line; it never runs.
    vr::SceneNode* stageNode = world().createNode("Stage", race);
    // Switched off before the component is added, so clVideoStage never sits on an active node.
    stageNode->setActive(false);
    stage = stageNode->addComponent<clVideoStage>();
    finishLine = world().createNode("FinishLine", race);
    // Bots stop once past 50 units beyond this: from 549.5 at 0.16 a frame, the fourth frame gives
    // 550.14, the first z over 550.
    finishLine->setPosition({0, 0, 500});
    stage->gp.finishLine = finishLine;
    exitMark = world().createNode("Exit", race);
    exitMark->setPosition({0, 0, 520});

    raceEngine->enemyFactory = factory;
    raceEngine->enemyDispenser = dispenser;
    raceEngine->maestro = maestro;
    raceEngine->jumper = jumper;
    maestro->enemyFactory = factory;
    maestro->enemyDispenser = dispenser;
    maestro->jumper = jumper;
    maestro->videoStage = stage;
    maestro->playerExitPos = exitMark;
    // Bots stay in their INIT state while the maestro is in STATE_INIT, so it starts idle here.
    maestro->currentState = clMaestro::STATE_IDLE;
    clGameRefs::pEngine.mAssign(race);
  }
  void TearDown() override {
    // The engine goes first, while the statics and layers its objects may use still stand;
    // clearing the statics then drops the reference to the destroyed race node.
    engine.reset();
    vrtest::freshStatics();
    vr::Layers::reset();
    vr::logcfg::setStderr(true);
  }

  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }
  // The pool with these templates and counts, built and its instances started.
  void buildPool(std::vector<std::string> templates, std::vector<int32_t> counts) {
    // The two lists run in parallel and the position is the type number: {kCoin, kBot} with {0, 4}
    // makes no coins and four bots of type 1, at indexes 0 to 3.
    factory->enemyPrefabs.clear();
    for (const std::string& t : templates) factory->enemyPrefabs.emplace_back(t);
    factory->enemyTypeCacheCount = std::move(counts);
    factory->Init();
    dispenser->Init();
    frames(1);
  }
  // Builds the pool by hand with probe actors: `counts[t]` of type t, each type's range in order.
  void buildProbePool(std::vector<int32_t> counts) {
    // Copied, not moved as in buildPool, because the loops below still read counts.
    factory->enemyTypeCacheCount = counts;
    factory->enemyTypeStartingIndexes.clear();
    factory->enemyArray.clear();
    for (size_t t = 0; t < counts.size(); ++t) {
      // Taken before the type's actors are added. Counts {1, 1, 2} give starts 0, 1 and 2, with
      // type 2 holding indexes 2 and 3; a type with count 0 shares its start with the next.
      factory->enemyTypeStartingIndexes.push_back(int32_t(factory->enemyArray.size()));
      for (int32_t c = 0; c < counts[t]; ++c) {
        vr::SceneNode* n = world().createNode("Probe" + std::to_string(t) + "_" + std::to_string(c), &factory->node());
        auto* a = n->addComponent<clProbeActor>();
        a->id = int32_t(factory->enemyArray.size());
        a->factoryType = int32_t(t);
        a->defaultFactoryPosition = clEnemyFactory::mParkingSpot(int32_t(t), c);
        n->setLocalPosition(a->defaultFactoryPosition);
        factory->enemyArray.emplace_back(a);
      }
    }
    // factory->Init() is not called on this path, so the total is set by hand, before the
    // dispenser's Init.
    factory->ENEMY_COUNT = int32_t(factory->enemyArray.size());
    dispenser->Init();
    frames(1);
  }
  template <class T>
  T* actorAt(int32_t index) {
    // Null when the actor at this index is not a T.
    return dynamic_cast<T*>(factory->mEnemyAt(index));
  }
  // Hands out an instance of the type and starts it.
  template <class T>
  T* spawn(int32_t type, vr::Vec3 pos, vr::Vec3 dir, int32_t p1, int32_t p2 = -1) {
    T* a = actorAt<T>(dispenser->SpawnEnemy(type));
    if (a) a->StartEnemy(pos, dir, p1, p2);
    return a;
  }
  void setCar(vr::Vec3 pos) {
    // The position is kept twice, on the node and in the static. The disabled jumper does not keep
    // them in step, so move the car through here.
    jumper->node().setPosition(pos);
    clJumper::staticPlayerPosition = pos;
  }

  // Owns the world, and with it the nodes and components behind the raw pointers below, which
  // dangle once TearDown resets it.
  std::unique_ptr<vr::Engine> engine;
  vr::LogCapture log;
  vr::SceneNode* race = nullptr;
  clEngine* raceEngine = nullptr;
  clEnemyFactory* factory = nullptr;
  clEnemyDispenser* dispenser = nullptr;
  clMaestro* maestro = nullptr;
  clJumper* jumper = nullptr;
  clMainCamera* camera = nullptr;
  clVideoStage* stage = nullptr;
  vr::SceneNode* finishLine = nullptr;
  vr::SceneNode* exitMark = nullptr;
};

}  // namespace actors_test
