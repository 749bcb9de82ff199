#pragma once
// A race director on a headless engine, with a level table, a profile store on a temporary
// save folder and the small pieces, stages and props of tests/fixtures/race/director. Every
// class-wide value of the race is back at its default on both sides of each test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "progress/profile_manager.h"
#include "progress/register_types.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/generator_base.h"
#include "race/director/level_data.h"
#include "race/director/maestro.h"
#include "race/director/platform_base.h"
#include "race/register_types.h"
#include "race/stage/video_stage.h"
#include "core/flow_links.h"
#include "core/game_refs.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"

// A generator that counts the calls it gets (the boss jeep needs the whole pool).
class CountingGenerator : public clGeneratorBase {
  VR_TYPE(CountingGenerator, clGeneratorBase)

 public:
  int inits = 0, starts = 0, stops = 0;
  void InitGenerator() override { ++inits; }
  void StartGenerator() override { ++starts; }
  void StopGenerator() override { ++stops; }
};

// Stands in for the game manager: counts the race's two reports.
class CountingFlow : public vr::Behaviour, public clGameFlowLink {
  VR_TYPE(CountingFlow, vr::Behaviour)

 public:
  int ready = 0, gameOver = 0;
  void mEventEngineReady() override { ++ready; }
  void mEventPlayerGameOver() override { ++gameOver; }
};

// Stands in for the menu manager: records what the pause asks of it.
class RecordingMenus : public vr::Behaviour, public clMenuManagerLink {
  VR_TYPE(RecordingMenus, vr::Behaviour)

 public:
  std::vector<int32_t> requests;
  int clears = 0;
  void Initialize() override {}
  void RequestMenuIndex(int32_t aMenuIdx) override { requests.push_back(aMenuIdx); }
  void RequestClearMenu() override { ++clears; }
  int32_t mActiveSubMenuIndex() const override { return -1; }
};

inline stLevelDef hardcoded(int32_t index, bool whole) {
  stLevelDef d;
  d.levelType = eLevelType::HARDCODED;
  d.hardcodedLevelIndex = index;
  d.noStartAndEndInsert = whole;
  return d;
}
inline stLevelDef generated(int32_t length) {
  stLevelDef d;
  d.levelType = eLevelType::GENERATED;
  d.levelLength = length;
  return d;
}
inline stLevelDef onTheFly(int32_t piece, int32_t generator) {
  stLevelDef d;
  d.levelType = eLevelType::ON_THE_FLY;
  d.OTF_PlatformIndex = piece;
  d.OTF_GeneratorIndex = generator;
  return d;
}

inline std::vector<vr::NodeTemplate> templates(std::initializer_list<const char*> paths) {
  std::vector<vr::NodeTemplate> out;
  for (const char* p : paths) out.emplace_back(p);
  return out;
}

inline bool nearPos(vr::Vec3 a, vr::Vec3 b, float eps = 1e-3f) {
  return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

// Each piece's hidden entry connector sits on the previous piece's hidden exit connector.
inline void expectChained(const std::vector<clPlatformBase*>& pieces) {
  auto hiddenAt = [](const std::vector<vr::NodeRef>& list, vr::Vec3 p) {
    for (const vr::NodeRef& r : list)
      if (const vr::SceneNode* n = r.get(); n && !n->activeSelf() && nearPos(n->position(), p)) return true;
    return false;
  };
  for (size_t i = 1; i < pieces.size(); ++i) {
    ASSERT_TRUE(pieces[i - 1] && pieces[i]);
    bool joined = false;
    for (const vr::NodeRef& x : pieces[i - 1]->connectorExit)
      if (const vr::SceneNode* exit = x.get(); exit && !exit->activeSelf())
        joined = joined || hiddenAt(pieces[i]->connectorEntry, exit->position());
    EXPECT_TRUE(joined) << "piece " << i << " (" << pieces[i]->node().name() << ") is not joined to its predecessor";
  }
}

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerProgressTypes();
    registerRaceTypes();
    vr::TypeRegistry::global().add<CountingGenerator>();
    resetStatics();
    vr::logcfg::setStderr(false);
    std::filesystem::remove_all(saveDir);
    std::filesystem::create_directories(saveDir);
    vr::Files::setSaveFolder(saveDir.string());
    vr::EngineConfig cfg;
    cfg.contentDir = contentDir();
    engine = std::make_unique<vr::Engine>(cfg);
    profile = world().createNode("ProfileManager")->addComponent<clProfileManager>();
    clGameRefs::pProfileManager = profile;
    frames(1);
  }
  void TearDown() override {
    engine.reset();
    resetStatics();
    vr::logcfg::setStderr(true);
    std::filesystem::remove_all(saveDir);
  }
  static void resetStatics() {
    vrtest::freshStatics();
  }

  // The template root of the test: the small fixtures unless a test runs the shipped content.
  virtual std::string contentDir() const { return std::string(VR_TEST_FIXTURES) + "/race/director"; }
  vr::World& world() { return engine->world(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->step();
  }

  // A race scene: the level table and the director with every fixture template, under
  // `parent` (a root when null), the default stage "Stages/Tiny" cloned beside the track.
  clMaestro* makeDirector(std::vector<stLevelDef> defs, vr::SceneNode* parent = nullptr) {
    vr::SceneNode* scene = world().createNode("RaceScene", parent);
    table = scene->addComponent<clLevelDataContainer>();
    table->levelDefinitions = std::move(defs);
    vr::SceneNode* m = world().createNode("Maestro", scene);
    maestro = m->addComponent<clMaestro>();
    maestro->root = world().createNode("Track", m);
    maestro->prefHardcodedLevels = templates({"Pieces/Level0", "Pieces/LevelBadStage", "Pieces/LevelNoKeyframes"});
    maestro->prefStartPlatform = templates({"Pieces/Start"});
    maestro->prefLinkPlatforms = templates({"Pieces/Link0", "Pieces/Link1"});
    maestro->prefHubPlatform = templates({"Pieces/Hub0", "Pieces/Hub1", "Pieces/Hub2"});
    maestro->prefEndPlatform = templates({"Pieces/End"});
    maestro->prefOnTheFlyPlatforms = templates({"Pieces/OnTheFly"});
    maestro->prefGenerators = templates({"Generators/Counting"});
    maestro->prefStages = templates({"Stages/Tiny", "Stages/Other", "Stages/NoKeyframes"});
    maestro->prefabExit = vr::NodeTemplate("Props/Exit");
    vr::SceneNode* stage = vr::instantiate(vr::NodeTemplate("Stages/Tiny"), scene);
    defaultStage = stage ? stage->getComponent<clVideoStage>() : nullptr;
    maestro->videoStage = defaultStage;
    return maestro;
  }
  // Runs the director's start (before its first frame), then its Init.
  void buildTrack() {
    frames(1);
    maestro->Init();
  }
  // The pieces of the track, in order (null where an entry is empty).
  std::vector<clPlatformBase*> track() const {
    std::vector<clPlatformBase*> out;
    for (const auto& r : maestro->track.platformsArray) out.push_back(r.get());
    return out;
  }
  // Template names of the track's pieces ("Start", "Link0", ...).
  std::vector<std::string> trackNames() const {
    std::vector<std::string> out;
    for (clPlatformBase* p : track()) out.push_back(p ? p->node().name() : "<none>");
    return out;
  }
  void setLevel(int32_t level) { profile->mSetLevel(level); }

  std::filesystem::path saveDir =
      std::filesystem::temp_directory_path() / ("vr_director_" + std::to_string(::getpid()));
  std::unique_ptr<vr::Engine> engine;
  clProfileManager* profile = nullptr;
  clLevelDataContainer* table = nullptr;
  clMaestro* maestro = nullptr;
  vr::Ref<clVideoStage> defaultStage;
};
