// The stage builder's own rules, on small stages made in code: where coin lines put their
// coins and which lines it refuses, the template it writes for the game (every reference
// resolves, the spawn regions and bot actors carry the race's values), the race it plays to
// prove a stage winnable, and the checks that gate a render.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/stagebuild/coin_lines.h"
#include "tools/stagebuild/keyframes.h"
#include "tools/stagebuild/race_sim.h"
#include "tools/stagebuild/scene.h"
#include "tools/stagebuild/stage_build.h"
#include "tools/stagebuild/stage_desc.h"
#include "tools/stagebuild/stage_template.h"

namespace {

using nlohmann::json;
using namespace stagebuild;

// A lane-changing bot gets three changes and any other gets none. The activation range is the same
// 40 for all of them.
BotDesc bot(float x, float z, float speed, bool changeLane = false) {
  BotDesc b;
  b.x = x;
  b.z = z;
  b.speed = speed;
  b.activationRange = 40;
  b.changeLane = changeLane;
  b.changeLaneMaxCount = changeLane ? 3 : 0;
  return b;
}

// The defaults give a straight line with coins 5 apart; the period has no effect while the weave
// is 0.
CoinLineDesc line(float x, float z, int count, float spacing = 5, float weave = 0, float period = 40) {
  CoinLineDesc c;
  c.x = x;
  c.z = z;
  c.count = count;
  c.spacing = spacing;
  c.weave = weave;
  c.weavePeriod = period;
  return c;
}

// A short straight stage: 30 s at 20 units a second, edge markers at +-2.8.
StageDesc tinyStage() {
  StageDesc d;
  d.name = "Tiny";
  d.duration = 30;
  d.speed = 20;
  d.edgeLineX = 2.8f;
  d.finishBeforeEnd = 1.5f;
  return d;
}

TEST(StageCoinLines, PointsFollowTheLineAlongTheRoad) {
  struct Case {
    const char* name;
    CoinLineDesc c;
    std::vector<CoinPoint> expected;
  };
  // In the weaving row, coins 5 apart on a period of 20 advance a quarter wave each. The sine runs
  // 0, 1, 0, -1, and with a weave of 2 around 0.5 that gives 0.5, 2.5, 0.5 and -1.5.
  const Case cases[] = {
      {"straight in a lane", line(-1.4f, 100, 3), {{-1.4f, 100}, {-1.4f, 105}, {-1.4f, 110}}},
      {"weaving a quarter period per coin", line(0.5f, 200, 4, 5, 2, 20), {{0.5f, 200}, {2.5f, 205}, {0.5f, 210}, {-1.5f, 215}}},
      {"a single coin", line(1, 50, 1), {{1, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto pts = coinPoints(c.c);
    ASSERT_EQ(pts.size(), c.expected.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      EXPECT_NEAR(pts[i].x, c.expected[i].x, 1e-3f) << "coin " << i;
      EXPECT_NEAR(pts[i].z, c.expected[i].z, 1e-3f) << "coin " << i;
    }
  }
}

TEST(StageCoinLines, LinesOffTheRoadOrOnABotAreRefused) {
  // Handed in directly and not derived from the stage's timing, so the distances in the table can
  // be read against a round number.
  const float finishZ = 500;
  struct Case {
    const char* name;
    CoinLineDesc c;
    const char* fault;  // nullptr: sound
  };
  // The weaving row reaches 1.5 + 1.5 = 3.0 at its second coin, past the marker at 2.8. The row
  // near the finish ends at 470 + 3 x 5 = 485 and is still refused, so a line has to stop well
  // short of 500. The row through the bot puts its fifth coin at 160, exactly on the bot's start.
  const Case cases[] = {
      {"in a lane", line(-1.4f, 100, 6), nullptr},
      {"on the marker itself (the edge line less the car's half width)", line(1.8f, 100, 3), nullptr},
      {"on the edge line, out of the car's reach", line(2.8f, 100, 3), "outside the edge markers"},
      {"beside the road", line(3.0f, 100, 3), "outside the edge markers"},
      {"weaving over the marker", line(1.5f, 100, 6, 5, 1.5f, 20), "outside the edge markers"},
      {"behind the start", line(0, -10, 3), "before the finish"},
      {"running up to the finish line", line(0, 470, 4, 5), "before the finish"},
      {"through a parked bot", line(-1.4f, 140, 6), "on the start of bot 0"},
      {"beside a parked bot, a lane away", line(1.4f, 140, 6), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StageDesc d = tinyStage();
    // The same single bot stands in each case, so the sound rows also prove that it does not
    // disturb lines elsewhere.
    d.bots = {bot(-1.4f, 160, 15)};
    d.coins = {c.c};
    auto faults = coinLineFaults(d, finishZ);
    if (!c.fault) {
      // GoogleTest evaluates the streamed message only when the check fails, so front() is not
      // called on an empty list.
      EXPECT_TRUE(faults.empty()) << faults.front();
      continue;
    }
    // Only the first fault is compared, so a row has to name the one that is reported first.
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.front().find(c.fault), std::string::npos) << faults.front();
  }
}

// The node at a path of the template ("." is the root), or nullptr.
const json* nodeAt(const json& root, const std::string& path) {
  if (path == ".") return &root;
  const json* n = &root;
  size_t from = 0;
  // Each pass takes one name and steps down to that child. For "A/B" the names start at 0 and 2,
  // and the pass that finds no further slash is the last. A name without a matching child ends the
  // walk with nullptr.
  while (from <= path.size()) {
    size_t to = path.find('/', from);
    std::string name = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
    const json* next = nullptr;
    if (n->contains("children"))
      for (const auto& c : n->at("children"))
        if (c.value("name", "") == name) next = &c;
    if (!next) return nullptr;
    n = next;
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return n;
}

// A node without a component list simply has none. fieldsOf() is stricter, as its at("components")
// throws on such a node.
bool hasComponent(const json& node, const std::string& type) {
  for (const auto& c : node.value("components", json::array()))
    if (c.value("type", "") == type) return true;
  return false;
}

// Every {"node": ...} reference anywhere below `j`, with the component it names if any.
void collectRefs(const json& j, std::vector<std::pair<std::string, std::string>>& out) {
  if (j.is_object()) {
    // A reference holds "node" and at most a "component". The size limit keeps larger objects that
    // happen to have a "node" key out of the list, and a reference without a component is stored
    // with an empty name.
    if (j.contains("node") && j["node"].is_string() && j.size() <= 2)
      out.push_back({j["node"].get<std::string>(), j.value("component", "")});
    for (const auto& [k, v] : j.items()) collectRefs(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) collectRefs(v, out);
  }
}

const json& fieldsOf(const json& node, const std::string& type) {
  for (const auto& c : node.at("components"))
    if (c.value("type", "") == type) return c.at("fields");
  // The function returns a reference, so the fallback has to outlive the call. The failure is
  // recorded here, and a caller's at() on the empty object then throws, which ends that test.
  static const json none = json::object();
  ADD_FAILURE() << node.value("name", "?") << " has no " << type;
  return none;
}

vr::Vec3 vec(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

// Builds one template from a stage with two bots and two coin lines, 4 and 5 coins long. The tests
// compare it with the description it came from, so changing these numbers also changes the
// reference count expected below.
class StageTemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    d = tinyStage();
    d.bots = {bot(-1.4f, 60, 15, true), bot(1.4f, 200, 16)};
    d.coins = {line(1.4f, 100, 4), line(0, 300, 5, 6, 2, 30)};
    // The order is fixed: the timing comes from the finished description, the keyframes need both,
    // and the template needs all of them.
    Timing tm = stageTiming(d);
    keys = fitKeyframes(d, Lens{}, tm);
    // Written out as text and parsed again, so the tests see what a reader of the file would get
    // and not the builder's own objects.
    t = json::parse(stageTemplate(d, keys, finishLineZ(d, tm)).dump());
  }
  StageDesc d;
  std::vector<Keyframe> keys;
  json t;
};

TEST_F(StageTemplateTest, EveryReferenceReachesANodeWithThatComponent) {
  std::vector<std::pair<std::string, std::string>> refs;
  // The count that follows also guards the loop: with an empty list it would pass without having
  // checked anything.
  collectRefs(t, refs);
  // The stage's video player, cursor, markers and finish, and one per coin.
  EXPECT_EQ(refs.size(), 5u + 4u + 5u);
  for (const auto& [path, component] : refs) {
    SCOPED_TRACE(path);
    const json* n = nodeAt(t, path);
    ASSERT_NE(n, nullptr);
    // A reference that names no component only needs its node to exist.
    if (!component.empty()) {
      EXPECT_TRUE(hasComponent(*n, component)) << component;
    }
  }
  const json& stage = fieldsOf(t, "clVideoStage");
  // The path "." is the root itself, so the stage and its video player have to sit on the same
  // node.
  EXPECT_EQ(stage.at("videoPlayer"), (json{{"node", "."}, {"component", "VideoPlayerComponent"}}));
  EXPECT_EQ(fieldsOf(t, "VideoPlayerComponent").at("clip"), "Stages/Tiny.mp4");
  EXPECT_EQ(stage.at("ep").at("keyframes").size(), keys.size());
}

TEST_F(StageTemplateTest, CoinLinesAreOnceInRangeRegionsOfRestingCoinsAtTheLinesPoints) {
  const json* lines = nodeAt(t, "CoinLines");
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->at("children").size(), d.coins.size());
  for (size_t l = 0; l < d.coins.size(); ++l) {
    const json& region = lines->at("children").at(l);
    SCOPED_TRACE(region.value("name", ""));
    const json& f = fieldsOf(region, "clSpawnRegion");
    const std::pair<const char*, json> expected[] = {
        {"enemyType", 0},   {"shape", 0},           {"mode", 1},      {"rangeTransformIsPlayer", true},
        {"param1", -1},     {"param2", -1},         {"range", 60.0},  {"startupStateAfterInit", 2},
        {"randomness", 0},  {"maxInstances", -1},   {"requiresLevel", 0},
    };
    // The JSON library compares numbers by value across integer and floating types, so a range
    // written as 60 would match 60.0 as well.
    for (const auto& [field, value] : expected) EXPECT_EQ(f.at(field), value) << field;
    const auto pts = coinPoints(d.coins[l]);
    ASSERT_EQ(f.at("spawnPoints").size(), pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
      // Spawn points are named by paths from the template's root, not from their region, so the
      // lookup starts at the root.
      const json* p = nodeAt(t, f.at("spawnPoints").at(i).at("node").get<std::string>());
      ASSERT_NE(p, nullptr);
      // Positions are local to the parent. A coin's place on the road is therefore the region's
      // position plus the point's own, and that sum has to match what coinPoints() gives.
      vr::Vec3 world = vec(region.at("position")) + vec(p->at("position"));
      EXPECT_NEAR(world.x, pts[i].x, 1e-4f) << "coin " << i;
      EXPECT_EQ(world.y, 0.f);
      EXPECT_NEAR(world.z, pts[i].z, 1e-4f) << "coin " << i;
    }
  }
}

TEST_F(StageTemplateTest, BotStartsAreRangeActivatedEnemyActors) {
  const json* actors = nodeAt(t, "Actors");
  ASSERT_NE(actors, nullptr);
  ASSERT_EQ(actors->at("children").size(), d.bots.size());
  // Actors are matched to bots by index, so the template has to keep the order of the description.
  for (size_t i = 0; i < d.bots.size(); ++i) {
    const json& a = actors->at("children").at(i);
    SCOPED_TRACE(a.value("name", ""));
    EXPECT_EQ(a.at("tag"), "VideoActor");
    EXPECT_EQ(vec(a.at("position")), (vr::Vec3{d.bots[i].x, 0, d.bots[i].z}));
    const json& f = fieldsOf(a, "clVideoActor");
    EXPECT_EQ(f.at("spawnMode"), 1);
    EXPECT_EQ(f.at("enemyType"), 1);
    EXPECT_EQ(f.at("activationMode"), 1);
    EXPECT_EQ(f.at("motionType"), 0) << "the bot drives; its start mark stays put";
    EXPECT_EQ(vec(f.at("motionVector")), (vr::Vec3{0, 0, d.bots[i].speed}));
    EXPECT_EQ(f.at("changeLane"), d.bots[i].changeLane);
    EXPECT_EQ(f.at("changeLaneMaxCount"), d.bots[i].changeLaneMaxCount);
  }
}

TEST(StageRaceSim, HoldingBeatsBotsSlowerThanFullSpeedAndCoastingDoesNot) {
  // Full speed is 20 units a second, coasting 14; a bot covers speed x 0.96 a second.
  struct Case {
    const char* name;
    std::vector<BotDesc> bots;
    bool holdWins, coastWins;
  };
  // A bot of speed 17 covers 17 x 0.96 = 16.32 a second, between coasting and full speed, so only
  // holding beats it. At 22 it covers 21.12 and outruns both, and at 12 it covers 11.52 and loses
  // to both.
  const Case cases[] = {
      {"no bots", {}, true, true},
      {"one bot between coasting and full speed", {bot(0, 80, 17)}, true, false},
      {"a bot faster than full speed", {bot(0, 80, 22)}, false, false},
      {"a lane-changing bot", {bot(-1.4f, 80, 17, true)}, true, false},
      {"a bot slower than coasting", {bot(1.4f, 80, 12)}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StageDesc d = tinyStage();
    d.bots = c.bots;
    Timing tm = stageTiming(d);
    auto keys = fitKeyframes(d, Lens{}, tm);
    // The two runs differ only in the last argument: true holds at full speed for the whole race,
    // false coasts.
    RaceResult hold = simulateRace(d, keys, tm, true), coast = simulateRace(d, keys, tm, false);
    EXPECT_EQ(hold.won, c.holdWins);
    EXPECT_EQ(coast.won, c.coastWins);
    EXPECT_NEAR(hold.endTime, tm.length, 0.5) << "holding plays the video at full rate";
    // Coasting plays the video at 14 / 20 = 0.7 of its rate, so 30 s of video would take about
    // 42.9 s.
    EXPECT_NEAR(coast.endTime, tm.length / 0.7, 0.5);
  }
}

TEST(StageRaceSim, BotsSideBySideLeaveTooLittleRoomToPass) {
  StageDesc d = tinyStage();
  Timing tm = stageTiming(d);
  auto keys = fitKeyframes(d, Lens{}, tm);
  // The bots are added after the keyframes were fitted, so both arrangements run on the same
  // keyframes and differ only in where the bots stand.
  d.bots = {bot(-1.4f, 80, 17), bot(1.4f, 80, 17)};
  EXPECT_LT(simulateRace(d, keys, tm, true).minSteerGap, 2 * kCarHalfWidth);
  // With 60 units between them the bots are met one at a time, and the gap has to be at least one
  // full car width, twice the half width.
  d.bots = {bot(-1.4f, 80, 17), bot(1.4f, 140, 17)};
  EXPECT_GE(simulateRace(d, keys, tm, true).minSteerGap, 2 * kCarHalfWidth);
}

// A description file in a temporary folder, with bots and coins as given.
class StageCheckTest : public ::testing::Test {
 protected:
  // The check takes a path, so the stage has to exist as a file. Each call uses the same file
  // name, so a check has to run before the next write.
  std::string write(const json& bots, const json& coins) {
    json j = {{"name", "Tiny"}, {"duration", 30}, {"speed", 20}, {"road", {{"width", 8.0}, {"edgeLineX", 2.8}}},
              {"finish", {{"beforeEnd", 1.5}}}, {"bots", bots}, {"coins", coins}};
    return dir.write("tiny.json", j.dump());
  }
  bool check(const std::string& path) {
    BuildOptions o;
    o.contentDir = VR_CONTENT_DIR;  // the start scene's lens
    return checkStage(path, o);
  }
  json bots(int n) {
    json b = json::array();
    // Bots alternate between the lanes and stand 80 apart: (-1.4, 60), (1.4, 140), (-1.4, 220) and
    // so on.
    for (int i = 0; i < n; ++i)
      b.push_back({{"x", i % 2 ? 1.4 : -1.4}, {"z", 60 + 80 * i}, {"speed", 17}, {"activationRange", 40}});
    return b;
  }
  vrtest::TempDir dir{"stagebuild_"};
};

TEST_F(StageCheckTest, AStageRendersOnlyWithEnoughBotsAndSoundCoinLines) {
  json coins = json::array({{{"x", 0}, {"z", 100}, {"count", 4}}});
  EXPECT_TRUE(check(write(bots(5), coins)));
  // Passing with five and failing with four, all else equal, puts the minimum at exactly five
  // bots.
  EXPECT_FALSE(check(write(bots(4), coins))) << "too few bots";
  // The line starts at 130 and runs towards the second bot, which stands at 140 in the right lane.
  EXPECT_FALSE(check(write(bots(5), json::array({{{"x", 0}, {"z", 130}, {"count", 4}}})))) << "coins on a bot";
  EXPECT_FALSE(check(write(bots(5), json::array({{{"x", 0}, {"z", 100}, {"count", 0}}})))) << "an empty line";
}

// Every shipped description passes the checks that gate its render: the keyframes reproduce
// the filming camera, holding wins with room to pass, coasting loses, the coins lie clear.
TEST(ShippedStageDescriptions, EveryOnePassesTheBuildersChecks) {
  BuildOptions o;
  o.contentDir = VR_CONTENT_DIR;
  // Counts the descriptions found, because a folder without any would otherwise let the test pass
  // unchecked.
  int seen = 0;
  for (const auto& e : std::filesystem::directory_iterator(STAGEBUILD_STAGES_DIR)) {
    if (e.path().extension() != ".json") continue;
    SCOPED_TRACE(e.path().filename().string());
    ++seen;
    // A failed stage does not stop the loop, so one run names each description that fails.
    EXPECT_TRUE(checkStage(e.path().string(), o));
  }
  EXPECT_GT(seen, 0);
}

// Scenery told to keep to one side of the road stays there: with the sea on the right, no
// tree, rock or palm stands in the water.
TEST(StageScenery, ObjectsKeptToOneSideStayOffTheWater) {
  StageDesc d = tinyStage();
  // Trees and rocks start 12 from the road, beyond the shore at 7.5, so one placed on the wrong
  // side would break the limit of 7.5 + 1.5 = 9 below. The palms, at 6 to 7, fit between the road
  // and the water.
  d.look = json::parse(R"({"water": {"side": 1, "shore": 7.5},
    "scenery": {"seed": 3,
      "trees": {"perHundredMetres": 30, "minOffset": 12, "maxOffset": 60, "side": -1},
      "rocks": {"perHundredMetres": 30, "minOffset": 12, "maxOffset": 60, "side": -1},
      "palms": {"perHundredMetres": 20, "minOffset": 6, "maxOffset": 7, "side": 1}}})");
  Scene s = buildScene(d, 600, 560);
  size_t right = 0;
  // Every scattered object leaves its footprint for the ground's shadows.
  for (const Blob& b : s.blobs) {
    if (b.x > 0) ++right;
    // A palm's crown may lean out over the shore; anything else beyond it stands in the water.
    EXPECT_LT(b.x, 7.5f + 1.5f) << "an object stands in the water at z " << b.z;
  }
  // Without this the test would also pass on a scene that put nothing at all on the right.
  EXPECT_GT(right, 0u) << "the palms are on the sea side";
}

}  // namespace
