// The stage templates and videos that the stage builder wrote into content/Stages/, checked
// the way the game will use them: keyframe poses projected with the game's own rotation math
// and the start scene's lens must land on the painted road edges and the finish line in the
// decoded video frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/math/quat.h"
#include "platform/math/vec.h"
#include "platform/video/video_player.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kStages = fs::path(VR_CONTENT_DIR) / "Stages";
const fs::path kStartScene = fs::path(VR_CONTENT_DIR) / "Scenes" / "Start.json";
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

struct StageTemplate {
  std::string name;
  std::vector<Key> keys;
  float minX = 0, maxX = 0, finishZ = 0;
  float minSpeed = 0, maxSpeed = 0;
  std::vector<Actor> actors;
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
      if (c.at("type") == "VideoPlayer") s.video = fs::path(VR_CONTENT_DIR) / c.at("fields").at("clip").get<std::string>();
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
      for (const auto& a : n.value("children", json::array())) {
        Actor act{a.at("name"), a.value("tag", "Untagged"), vec(a.at("position")), json::object()};
        for (const auto& c : a.value("components", json::array()))
          if (c.at("type") == "clVideoActor") act.fields = c.at("fields");
        s.actors.push_back(act);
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
  // Picture position of a world point; false behind the camera.
  bool project(vr::Vec3 p, float& x, float& y) const {
    vr::Vec3 c = q_ * (p - pose_.position);
    if (c.z < 0.5f) return false;
    x = (c.x / (c.z * tanX_) * 0.5f + 0.5f) * float(w_);
    y = (0.5f - c.y / (c.z * tanY_) * 0.5f) * float(h_);
    return x >= 0 && y >= 0 && x < float(w_) && y < float(h_);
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

TEST_F(StageContent, BotStartsAreEnemyActorsBetweenTheEdgeMarkers) {
  for (const auto& s : stages_) {
    SCOPED_TRACE(s.name);
    EXPECT_LT(s.minX, s.maxX);
    EXPECT_GT(s.finishZ, 0.f);
    EXPECT_LT(s.minSpeed, s.maxSpeed);
    int bots = 0;
    for (const auto& a : s.actors) {
      if (a.fields.value("spawnMode", "") != "ENEMY") continue;
      ++bots;
      SCOPED_TRACE(a.name);
      EXPECT_EQ(a.tag, "VideoActor");
      EXPECT_EQ(a.fields.value("enemyType", ""), "cENEMY_A");
      EXPECT_GE(a.position.x, s.minX);
      EXPECT_LE(a.position.x, s.maxX);
      EXPECT_GT(a.position.z, 0.f);
      EXPECT_LT(a.position.z, s.finishZ);
      EXPECT_GT(vec(a.fields.at("motionVector")).z, 0.f);
      EXPECT_GT(a.fields.at("activationRange").get<float>(), 1.f);
    }
    EXPECT_GT(bots, 0);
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

TEST_F(StageContent, EdgeMarkersLandOnThePaintedEdgeLines) {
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
          SCOPED_TRACE(s.name + " frame " + std::to_string(f) + " marker x " + std::to_string(x) + " at " +
                       std::to_string(ahead) + " ahead of the car");
          float sx, sy;
          vr::Vec3 onEdge{x, 0, fr.pose().cursorZ + ahead};
          ASSERT_TRUE(fr.project(onEdge, sx, sy));
          int y = int(sy);
          float line = 0;
          float found = fr.stripeCentreNear(sx, y, 10, &line);
          EXPECT_NEAR(found, sx, 1.5f) << "the line is off the marker on row " << y;
          // The painted line stands out from the asphalt just inside it.
          float ix, iy;
          ASSERT_TRUE(fr.project({x * 0.8f, 0, onEdge.z}, ix, iy));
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

}  // namespace
