// The stage templates and videos that the stage builder wrote into the build's content folder, checked
// the way the game will use them: the templates load with the game's own types, keyframe poses
// projected with the game's own rotation math and the start scene's lens land on the painted
// road edges and the finish line in the decoded video frames, the coins lie on the road, and
// the pictures are free of the faults a player once saw (a dark band across the road, a dark
// strip under the finish banner). VR_STAGE_CONTENT names another content folder to check, such
// as one the builder wrote with --content.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "platform/loop/engine.h"
#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/templates/node_template.h"
#include "platform/video/video_player.h"
#include "tools/stagebuild/race_sim.h"
#include "tools/stagebuild/scene.h"
#include "tools/stagebuild/stage_desc.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = std::getenv("VR_STAGE_CONTENT") ? fs::path(std::getenv("VR_STAGE_CONTENT")) : fs::path(VR_CONTENT_DIR);
const fs::path kStages = kContent / "Stages";
const fs::path kStartScene = kContent / "Scenes" / "Start.json";
constexpr double kWait = 10.0;  // seconds; a bound for decoding, never reached when it works

struct Key {
  float time;
  vr::Vec3 motion, position, rotation;
  int farPlane;
};

struct Actor {
  std::string name, tag;
  vr::Vec3 position;
  json fields;
};

// A coin-laying spawn region with the world positions of its spawn points.
struct CoinLine {
  std::string name;
  json fields;
  std::vector<vr::Vec3> coins;
};

struct StageTemplate {
  std::string name;
  std::vector<Key> keys;
  float minX = 0, maxX = 0, finishZ = 0;
  float minSpeed = 0, maxSpeed = 0;
  std::vector<Actor> actors;
  std::vector<CoinLine> coinLines;
  fs::path video;
};

vr::Vec3 vec(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()}; }

// Every stage template in content/Stages, read without the builder's code.
std::vector<StageTemplate> loadStages() {
  std::vector<StageTemplate> out;
  if (!fs::is_directory(kStages)) return out;
  for (const auto& e : fs::directory_iterator(kStages)) {
    if (e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    json j = json::parse(in);
    StageTemplate s;
    s.name = j.at("name").get<std::string>();
    bool isStage = false;
    for (const auto& c : j.at("components")) {
      if (c.at("type") == "VideoPlayerComponent") s.video = kContent / c.at("fields").at("clip").get<std::string>();
      if (c.at("type") != "clVideoStage") continue;
      isStage = true;
      const json& f = c.at("fields");
      for (const auto& k : f.at("ep").at("keyframes"))
        s.keys.push_back({k.at("keyframeTime").get<float>(), vec(k.at("motionDelta")), vec(k.at("cameraPosition")),
                          vec(k.at("cameraRotation")), k.at("cameraFarPlane").get<int>()});
      s.minSpeed = f.at("gp").at("playerMinSpeed").get<float>();
      s.maxSpeed = f.at("gp").at("playerMaxSpeed").get<float>();
    }
    if (!isStage) continue;
    for (const auto& n : j.at("children")) {
      const std::string name = n.at("name");
      if (name == "PlayerMin") s.minX = vec(n.at("position")).x;
      if (name == "PlayerMax") s.maxX = vec(n.at("position")).x;
      if (name == "FinishLine") s.finishZ = vec(n.at("position")).z;
      if (name == "Actors") {
        for (const auto& a : n.value("children", json::array())) {
          Actor act{a.at("name"), a.value("tag", "Untagged"), vec(a.at("position")), json::object()};
          for (const auto& c : a.value("components", json::array()))
            if (c.at("type") == "clVideoActor") act.fields = c.at("fields");
          s.actors.push_back(act);
        }
      }
      if (name == "CoinLines") {
        for (const auto& l : n.value("children", json::array())) {
          CoinLine cl{l.at("name"), json::object(), {}};
          for (const auto& c : l.value("components", json::array()))
            if (c.at("type") == "clSpawnRegion") cl.fields = c.at("fields");
          for (const auto& p : l.value("children", json::array()))
            cl.coins.push_back(vec(l.at("position")) + vec(p.at("position")));
          s.coinLines.push_back(cl);
        }
      }
    }
    out.push_back(s);
  }
  return out;
}

float startSceneFieldOfView() {
  std::ifstream in(kStartScene);
  json j = json::parse(in);
  for (const auto& n : j.at("nodes"))
    if (n.value("name", "") == "MainCamera")
      for (const auto& c : n.at("components"))
        if (c.at("type") == "Camera") return c.at("fields").at("fieldOfView").get<float>();
  return 0;
}

// The race camera's pose at a playhead frame: linear between the current keyframe and the next.
struct Played {
  vr::Vec3 position, rotation;
  float cursorZ;
};
Played playedAt(const StageTemplate& s, int frame, int frameCount, double length) {
  float t = float(length * frame / frameCount);
  size_t i = 0;
  for (size_t k = 0; k < s.keys.size(); ++k)
    if (s.keys[k].time <= t) i = k;
  size_t n = i + 1 < s.keys.size() ? i + 1 : i;
  float a = s.keys[i].time, b = s.keys[n].time;
  float u = a != b ? std::clamp((t - a) / (b - a), 0.f, 1.f) : 0.f;
  return {vr::Vec3::lerp(s.keys[i].position, s.keys[n].position, u),
          vr::Vec3::lerp(s.keys[i].rotation, s.keys[n].rotation, u), t * s.keys[i].motion.z};
}

// A decoded frame with a projection through the pose the race camera takes at that frame.
class Frame {
 public:
  Frame(const uint8_t* rgba, int w, int h, const Played& p, float fov)
      : px_(rgba, rgba + size_t(w) * size_t(h) * 4), w_(w), h_(h), pose_(p) {
    q_ = vr::Quat::euler(p.rotation).inverse();
    tanY_ = std::tan(fov * float(M_PI) / 360.f);
    tanX_ = tanY_ * float(w) / float(h);
  }
  // Picture position of a world point in front of the camera, inside the picture or not;
  // false behind the camera.
  bool place(vr::Vec3 p, float& x, float& y) const {
    vr::Vec3 c = q_ * (p - pose_.position);
    if (c.z < 0.3f) return false;
    x = (c.x / (c.z * tanX_) * 0.5f + 0.5f) * float(w_);
    y = (0.5f - c.y / (c.z * tanY_) * 0.5f) * float(h_);
    return true;
  }
  // Picture position of a world point; false behind the camera or outside the picture.
  bool project(vr::Vec3 p, float& x, float& y) const {
    return place(p, x, y) && x >= 0 && y >= 0 && x < float(w_) && y < float(h_);
  }
  float luma(int x, int y) const {
    x = std::clamp(x, 0, w_ - 1);
    y = std::clamp(y, 0, h_ - 1);
    const uint8_t* p = &px_[(size_t(y) * size_t(w_) + size_t(x)) * 4];
    return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
  }
  // Centre (in pixels, sub-pixel) of the bright stripe within `r` of x on row y: the
  // centroid of everything brighter than halfway between the darkest and brightest pixel.
  float stripeCentreNear(float x, int y, int r, float* peak) const {
    float lo = 1e9f, hi = -1e9f;
    for (int i = int(x) - r; i <= int(x) + r; ++i) {
      lo = std::min(lo, luma(i, y));
      hi = std::max(hi, luma(i, y));
    }
    float cut = 0.5f * (lo + hi), sum = 0, wsum = 0;
    for (int i = int(x) - r; i <= int(x) + r; ++i) {
      float w = luma(i, y) - cut;
      if (w <= 0) continue;
      sum += w * (float(i) + 0.5f);
      wsum += w;
    }
    *peak = hi;
    return wsum > 0 ? sum / wsum : x;
  }
  // Mean absolute deviation of the luma along row y between columns x0 and x1.
  float rowContrast(int y, int x0, int x1) const {
    if (x1 < x0) std::swap(x0, x1);
    float mean = 0;
    for (int x = x0; x <= x1; ++x) mean += luma(x, y);
    mean /= float(x1 - x0 + 1);
    float dev = 0;
    for (int x = x0; x <= x1; ++x) dev += std::fabs(luma(x, y) - mean);
    return dev / float(x1 - x0 + 1);
  }
  const Played& pose() const { return pose_; }

 private:
  std::vector<uint8_t> px_;
  int w_, h_;
  Played pose_;
  vr::Quat q_;
  float tanX_, tanY_;
};

class StageContent : public ::testing::Test {
 protected:
  void SetUp() override {
    stages_ = loadStages();
    if (stages_.empty()) GTEST_SKIP() << "no stage templates in " << kStages << ": build the `stages` target";
  }
  // Opens the stage's video; skips the test when it was not built.
  bool open(const StageTemplate& s, vr::VideoPlayer& player) {
    if (!fs::exists(s.video)) return false;
    player.prepare(s.video.string());
    EXPECT_TRUE(player.waitForFrame(kWait)) << s.video << ": " << player.errorText();
    return player.isPrepared();
  }
  Frame frameAt(const StageTemplate& s, vr::VideoPlayer& player, int f) {
    player.seekToFrame(f);
    EXPECT_TRUE(player.waitForFrame(kWait));
    EXPECT_EQ(player.currentFrameIndex(), f);
    return Frame(player.currentFrame(), player.width(), player.height(),
                 playedAt(s, f, int(player.frameCount()), player.length()), startSceneFieldOfView());
  }
  bool anyVideo() const {
    for (const auto& s : stages_)
      if (fs::exists(s.video)) return true;
    return false;
  }
  std::vector<StageTemplate> stages_;
};

TEST_F(StageContent, KeyframesStartAtZeroAndRunForwardInTime) {
  for (const auto& s : stages_) {
    SCOPED_TRACE(s.name);
    ASSERT_GE(s.keys.size(), 2u);
    EXPECT_EQ(s.keys.front().time, 0.f);
    for (size_t i = 1; i < s.keys.size(); ++i) EXPECT_GT(s.keys[i].time, s.keys[i - 1].time) << "keyframe " << i;
    for (const auto& k : s.keys) EXPECT_GT(k.farPlane, 0);
  }
}

TEST_F(StageContent, TemplatesLoadWithTheGameTypes) {
  // A headless engine registers the platform's components (the video player among them).
  vr::EngineConfig cfg;
  cfg.contentDir = kContent.string();
  vr::Engine engine(cfg);
  registerGameTypes();
  for (const auto& s : stages_) {
    std::string error;
    EXPECT_NE(vr::TemplateStore::global().load("Stages/" + s.name, &error), nullptr) << error;
  }
}

TEST_F(StageContent, BotStartsAreEnemyActorsSpreadBetweenTheEdgeMarkers) {
  for (const auto& s : stages_) {
    SCOPED_TRACE(s.name);
    EXPECT_LT(s.minX, s.maxX);
    EXPECT_GT(s.finishZ, 0.f);
    EXPECT_LT(s.minSpeed, s.maxSpeed);
    std::vector<float> starts;
    int laneChangers = 0;
    for (const auto& a : s.actors) {
      if (a.fields.value("spawnMode", -1) != 1) continue;  // ENEMY
      SCOPED_TRACE(a.name);
      starts.push_back(a.position.z);
      EXPECT_EQ(a.tag, "VideoActor");
      EXPECT_EQ(a.fields.value("enemyType", -1), 1) << "cENEMY_A";
      EXPECT_GE(a.position.x, s.minX);
      EXPECT_LE(a.position.x, s.maxX);
      EXPECT_GT(a.position.z, 0.f);
      EXPECT_LT(a.position.z, s.finishZ);
      EXPECT_GT(vec(a.fields.at("motionVector")).z, 0.f);
      EXPECT_GT(a.fields.at("activationRange").get<float>(), 1.f);
      laneChangers += a.fields.value("changeLane", false) && a.fields.value("changeLaneMaxCount", 0) > 0 ? 1 : 0;
    }
    EXPECT_GE(starts.size(), 5u);
    EXPECT_GE(laneChangers, 2);
    // Spread along the drive: some in its last third, none bunched together.
    std::sort(starts.begin(), starts.end());
    ASSERT_FALSE(starts.empty());
    EXPECT_GT(starts.back(), s.finishZ * 0.66f);
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 60.f) << "bot " << i;
  }
}

TEST_F(StageContent, CoinLinesLayRestingCoinsOnTheRoadClearOfTheBots) {
  for (const auto& s : stages_) {
    SCOPED_TRACE(s.name);
    EXPECT_GE(s.coinLines.size(), 3u);
    size_t coins = 0;
    for (const auto& l : s.coinLines) {
      SCOPED_TRACE(l.name);
      const json& f = l.fields;
      EXPECT_EQ(f.value("enemyType", -1), 0) << "cENEMY_COIN";
      EXPECT_EQ(f.value("shape", -1), 0) << "SINGLE_NODES";
      EXPECT_EQ(f.value("mode", -1), 1) << "ONCE_IN_RANGE";
      EXPECT_TRUE(f.value("rangeTransformIsPlayer", false));
      EXPECT_EQ(f.value("param1", 0), -1) << "resting coins";
      EXPECT_GT(f.value("range", 0.0), 0.0);
      ASSERT_EQ(f.at("spawnPoints").size(), l.coins.size());
      ASSERT_FALSE(l.coins.empty());
      coins += l.coins.size();
      for (const auto& c : l.coins) {
        EXPECT_GE(c.x, s.minX);
        EXPECT_LE(c.x, s.maxX);
        EXPECT_EQ(c.y, 0.f);
        EXPECT_GT(c.z, 0.f);
        EXPECT_LT(c.z, s.finishZ);
        for (const auto& a : s.actors)
          EXPECT_FALSE(std::fabs(a.position.x - c.x) < 1.f && std::fabs(a.position.z - c.z) < 5.f)
              << "a coin at z " << c.z << " on the start of " << a.name;
      }
    }
    // Every coin of a race fits the pool even when none is picked up.
    EXPECT_LE(coins, 30u);
  }
}

TEST_F(StageContent, VideoLengthAndFramesMatchTheKeyframes) {
  if (!anyVideo()) GTEST_SKIP() << "stage videos not built: build the `stages` target";
  for (const auto& s : stages_) {
    SCOPED_TRACE(s.name);
    vr::VideoPlayer player;
    if (!open(s, player)) continue;
    EXPECT_EQ(player.frameRate(), 30.0);
    EXPECT_EQ(player.width() * 1024, player.height() * 768) << "portrait like the game's screen";
    // The last keyframe sits on the end of the video, where the race holds its pose.
    EXPECT_NEAR(s.keys.back().time, player.length(), 1e-3);
    EXPECT_EQ(int64_t(player.frameCount()), std::llround(s.keys.back().time * 30.0));
    // The finish line is reached before the video ends (the race ends on the last frame).
    EXPECT_LT(s.finishZ, s.keys.back().time * s.keys.back().motion.z);
    // Between 40 and 75 seconds at full speed.
    double full = player.length() / s.maxSpeed;
    EXPECT_GE(full, 40.0);
    EXPECT_LE(full, 75.0);
  }
}

TEST_F(StageContent, SteeredToAMarkerTheCarRunsAlongTheEdgeLineInThePicture) {
  // The markers bound the car's centre: steered fully, its side runs along the painted edge
  // line and the whole car stays on the road and on screen.
  if (!anyVideo()) GTEST_SKIP() << "stage videos not built: build the `stages` target";
  for (const auto& s : stages_) {
    vr::VideoPlayer player;
    if (!open(s, player)) continue;
    const int frames = int(player.frameCount());
    // Moments between keyframes too, so the blend is checked as well as the keyframes.
    for (int f : {3, frames / 5 + 7, frames / 2 + 11, frames * 4 / 5 + 5, frames - 20}) {
      Frame fr = frameAt(s, player, f);
      for (float ahead : {0.f, 12.f}) {
        for (float x : {s.minX, s.maxX}) {
          const float side = x + (x < 0 ? -stagebuild::kCarHalfWidth : stagebuild::kCarHalfWidth);
          SCOPED_TRACE(s.name + " frame " + std::to_string(f) + " marker x " + std::to_string(x) + " at " +
                       std::to_string(ahead) + " ahead of the car");
          float sx, sy;
          vr::Vec3 onEdge{side, 0, fr.pose().cursorZ + ahead};
          ASSERT_TRUE(fr.project(onEdge, sx, sy)) << "the car's side leaves the picture";
          int y = int(sy);
          float line = 0;
          float found = fr.stripeCentreNear(sx, y, 10, &line);
          EXPECT_NEAR(found, sx, 1.5f) << "the line is off the car's side on row " << y;
          // The painted line stands out from the asphalt just inside it.
          float ix, iy;
          ASSERT_TRUE(fr.project({side * 0.8f, 0, onEdge.z}, ix, iy));
          float road = fr.luma(int(ix), y);
          EXPECT_GT(line, road * 1.5f + 15.f) << "line " << line << ", asphalt " << road;
        }
      }
    }
  }
}

TEST_F(StageContent, FinishLineLandsOnTheCheckeredBand) {
  if (!anyVideo()) GTEST_SKIP() << "stage videos not built: build the `stages` target";
  for (const auto& s : stages_) {
    vr::VideoPlayer player;
    if (!open(s, player)) continue;
    const int frames = int(player.frameCount());
    const double length = player.length();
    for (float ahead : {14.f, 24.f}) {
      // The frame at which the camera is `ahead` units before the finish line.
      int f = 0;
      for (int k = 0; k < frames; ++k) {
        Played p = playedAt(s, k, frames, length);
        if (s.finishZ - p.position.z >= ahead) f = k;
      }
      SCOPED_TRACE(s.name + " frame " + std::to_string(f));
      Frame fr = frameAt(s, player, f);
      // The checks lie on the line, within a hand's width either side of it.
      float onLine = 0;
      for (float dz : {-0.6f, -0.3f, 0.f, 0.3f, 0.6f}) {
        float lx, y, rx, ry;
        ASSERT_TRUE(fr.project({s.minX * 0.7f, 0, s.finishZ + dz}, lx, y));
        ASSERT_TRUE(fr.project({s.maxX * 0.7f, 0, s.finishZ + dz}, rx, ry));
        onLine = std::max(onLine, fr.rowContrast(int(y), int(lx), int(rx)));
      }
      // Plain road a few units before the line, for comparison.
      float bx, by, cx, cy;
      ASSERT_TRUE(fr.project({s.minX * 0.7f, 0, s.finishZ - 4}, bx, by));
      ASSERT_TRUE(fr.project({s.maxX * 0.7f, 0, s.finishZ - 4}, cx, cy));
      float before = fr.rowContrast(int(by), int(bx), int(cx));
      EXPECT_GT(onLine, 2.f * before + 8.f) << "checks " << onLine << ", road " << before;
    }
  }
}

// The description a stage was built from, with the finish banner's place in the scenery.
struct Banner {
  float bottom = 0, top = 0, halfWidth = 0;
};
bool bannerOf(const std::string& stage, Banner& out) {
  for (const auto& e : fs::directory_iterator(STAGEBUILD_STAGES_DIR)) {
    if (e.path().extension() != ".json") continue;
    stagebuild::StageDesc d = stagebuild::loadStageDesc(e.path().string());
    if (d.name != stage) continue;
    stagebuild::Timing tm = stagebuild::stageTiming(d);
    float finishZ = stagebuild::finishLineZ(d, tm);
    stagebuild::Scene sc = stagebuild::buildScene(d, finishZ + 100, finishZ);
    out = {sc.bannerBottom, sc.bannerTop, sc.bannerHalfWidth};
    return true;
  }
  return false;
}

// Luma along the road ahead of the camera, averaged across both lanes beside the centre
// (clear of every painted line), sampled every 0.1 units of z.
std::vector<float> laneProfile(const Frame& fr, float z0, float z1) {
  std::vector<float> out;
  for (float z = z0; z <= z1; z += 0.1f) {
    float sum = 0;
    int n = 0;
    for (auto [a, b] : {std::pair{-1.3f, -0.35f}, std::pair{0.35f, 1.3f}}) {
      float xa, ya, xb, yb;
      if (!fr.project({a, 0, z}, xa, ya) || !fr.project({b, 0, z}, xb, yb)) continue;
      for (int x = int(xa); x <= int(xb); ++x) {
        sum += fr.luma(x, int(ya));
        ++n;
      }
    }
    out.push_back(n ? sum / float(n) : 0.f);
  }
  return out;
}

TEST_F(StageContent, NoDarkBandCrossesTheRoadNearTheCar) {
  if (!anyVideo()) GTEST_SKIP() << "stage videos not built: build the `stages` target";
  for (const auto& s : stages_) {
    vr::VideoPlayer player;
    if (!open(s, player)) continue;
    const int frames = int(player.frameCount());
    float worst = 0;
    int worstFrame = 0;
    for (int f = 0; f < frames - 60; f += 4) {
      Frame fr = frameAt(s, player, f);
      float camZ = fr.pose().position.z;
      if (std::fabs(s.finishZ - camZ) < 22) continue;  // the checkered finish line
      // From just in front of the car's place to a little beyond it.
      auto p = laneProfile(fr, camZ + 5, camZ + 16);
      const int half = 20, core = 5;  // 2 units either side, leaving out 0.5 round the row
      for (int i = half; i + half < int(p.size()); ++i) {
        float around = 0;
        int n = 0;
        for (int k = -half; k <= half; ++k)
          if (std::abs(k) > core) {
            around += p[size_t(i + k)];
            ++n;
          }
        around /= float(n);
        float dip = around > 0 ? 1.f - p[size_t(i)] / around : 0.f;
        if (dip > worst) {
          worst = dip;
          worstFrame = f;
        }
      }
    }
    EXPECT_LT(worst, 0.06f) << s.name << ": a band " << worst * 100 << "% darker than the road around it, frame "
                            << worstFrame;
  }
}

TEST_F(StageContent, FinishBannerReadsFinishAndGlowsUnderneath) {
  if (!anyVideo()) GTEST_SKIP() << "stage videos not built: build the `stages` target";
  for (const auto& s : stages_) {
    vr::VideoPlayer player;
    if (!open(s, player)) continue;
    Banner b;
    ASSERT_TRUE(bannerOf(s.name, b)) << s.name << " has no description in " << STAGEBUILD_STAGES_DIR;
    const int frames = int(player.frameCount());
    const double length = player.length();
    const float face = s.finishZ - 0.2f, h = b.top - b.bottom;
    auto frameBefore = [&](float ahead) {
      int f = 0;
      for (int k = 0; k < frames; ++k)
        if (face - playedAt(s, k, frames, length).position.z >= ahead) f = k;
      return f;
    };
    // From 25 units away the word's strokes stand out from the banner: the second glyph row
    // of "FINISH" crosses eight strokes.
    {
      SCOPED_TRACE(s.name + " approaching the banner");
      Frame fr = frameAt(s, player, frameBefore(25));
      const float px = std::min(0.48f * h / 7.f, 1.6f * b.halfWidth / 35.f);
      const float y = b.bottom + 0.5f * h + 2.0f * px;  // middle of the second glyph row
      float x0, y0, x1, y1;
      ASSERT_TRUE(fr.project({-17.5f * px, y, face}, x0, y0));
      ASSERT_TRUE(fr.project({17.5f * px, y, face}, x1, y1));
      float lo = 1e9f, hi = -1e9f;
      for (int x = int(x0); x <= int(x1); ++x) {
        lo = std::min(lo, fr.luma(x, int(y0)));
        hi = std::max(hi, fr.luma(x, int(y0)));
      }
      int strokes = 0;
      bool in = false;
      for (int x = int(x0); x <= int(x1); ++x) {
        bool bright = fr.luma(x, int(y0)) > 0.5f * (lo + hi);
        strokes += bright && !in ? 1 : 0;
        in = bright;
      }
      EXPECT_GT(hi - lo, 60.f);
      EXPECT_EQ(strokes, 8);
    }
    // Passing beneath it, the banner's underside along the top of the picture is lit like its
    // face, never a dark strip.
    {
      Frame ref = frameAt(s, player, frameBefore(20));
      float rx, ry;
      ASSERT_TRUE(ref.project({0.8f * b.halfWidth, b.bottom + 0.5f * h, face}, rx, ry));
      const float faceLuma = ref.luma(int(rx), int(ry));
      int seen = 0;
      for (int f = frameBefore(14); f < frames && f <= frameBefore(2); ++f) {
        Frame fr = frameAt(s, player, f);
        for (float x : {-0.5f * b.halfWidth, 0.5f * b.halfWidth}) {
          float xa, ya, xb, yb;
          if (!fr.place({x, b.bottom, face}, xa, ya) || !fr.place({x, b.bottom, s.finishZ + 0.2f}, xb, yb)) continue;
          // The underside covers two rows or more along the top of the picture in this frame.
          float from = std::max(std::min(ya, yb), 0.f), to = std::min(std::max(ya, yb), 8.f);
          if (to - from < 2.f) continue;
          ++seen;
          EXPECT_GT(fr.luma(int(xa), int(0.5f * (from + to))), 0.6f * faceLuma) << s.name << " frame " << f;
        }
      }
      EXPECT_GT(seen, 0) << s.name << ": the underside never reached the top of the picture";
    }
  }
}

}  // namespace
