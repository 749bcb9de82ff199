#pragma once
// A headless engine over the game's content with a fresh save folder, the news manager made
// from its template, and a local feed server whose routes a test sets: good answers, and
// answers that misbehave on purpose (status codes, a slow drip, no length, a cut body, a
// redirect). Every frame the test runs is timed.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/threads.h"
#include "platform/input/input.h"
#include "platform/loop/engine.h"
#include "platform/loop/engine_system.h"
#include "platform/loop/time.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/settings/settings.h"
#include "platform/templates/node_template.h"
#include "platform/text/text_label.h"
#include "services/news_file.h"
#include "services/news_manager.h"
#include "services/register_types.h"
#include "services/service_settings.h"
#include "core/game_data.h"
#include "core/game_refs.h"
#include "core/register_types.h"
#include "tests/support/local_http_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/core/fresh_statics.h"

// The bytes of a file the ffmpeg tool writes from a generated picture source, made once per
// `name` (empty when the tool is missing).
inline std::string ffmpegBytes(const std::string& name, const std::string& source, const std::string& output) {
  static const vrtest::TempDir dir("vr_news_clips_");
  static std::map<std::string, std::string> made;
  if (auto it = made.find(name); it != made.end()) return it->second;
  const std::string file = (dir / name).string();
  const std::string cmd = "ffmpeg -v error -y -f lavfi -i " + source + " " + output + " '" + file + "'";
  std::vector<uint8_t> bytes;
  if (std::system(cmd.c_str()) != 0 || !vr::Files::readAll(file, bytes)) return {};
  return made[name] = std::string(bytes.begin(), bytes.end());
}

// A real video of two 16 x 16 frames in a colour of its own: a downloaded video is kept only
// when it plays.
inline std::string tinyVideo(int colour) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%06x", (colour * 0x3a5f27) & 0xffffff);
  return ffmpegBytes("clip" + std::to_string(colour) + ".mp4", std::string("color=c=") + hex + ":size=16x16:rate=10:duration=0.2",
                     "-c:v libx264 -pix_fmt yuv420p");
}

// A PNG picture, which the decoder opens as a video of one frame.
inline std::string tinyPicture() { return ffmpegBytes("picture.png", "color=red:size=16x16", "-frames:v 1"); }

// Routes of the feed server; each connection answers one request and closes.
class FeedServer {
 public:
  enum class Kind {
    Body,       // status 200 (or `status`) with Content-Length and the whole body
    Drip,       // 200 announcing 4000 bytes, then one byte every 20 ms
    NoLength,   // 200 without Content-Length: the body, then the connection closes
    Truncated,  // 200 announcing the body's length, then half of it
    Redirect,   // 302 to `location`
  };
  struct Route {
    Kind kind = Kind::Body;
    std::string body;
    int status = 200;
    std::string location;
  };

  FeedServer()
      : server_([this](int fd, const std::string& path, const std::atomic<bool>& stop) { serve(fd, path, stop); }) {}

  void set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }
  void setBody(const std::string& path, const std::string& body) { set(path, Route{Kind::Body, body, 200, ""}); }
  std::string base() const { return server_.url(""); }
  std::string url(const std::string& path) const { return server_.url(path); }
  // Requests received for `path`.
  int hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
  }
  int connections() const { return server_.connections(); }

 private:
  static std::string head(int status, const std::string& extra) {
    return "HTTP/1.1 " + std::to_string(status) + " Test\r\nConnection: close\r\n" + extra + "\r\n";
  }
  static std::string length(size_t n) { return "Content-Length: " + std::to_string(n) + "\r\n"; }

  void serve(int fd, const std::string& path, const std::atomic<bool>& stop) {
    Route r;
    bool known = false;
    {
      std::lock_guard lock(mutex_);
      ++hits_[path];
      if (auto it = routes_.find(path); it != routes_.end()) {
        r = it->second;
        known = true;
      }
    }
    using S = vrtest::ScriptedServer;
    if (!known) {
      S::send(fd, head(404, length(9)) + "not found");
      return;
    }
    switch (r.kind) {
      case Kind::Body: S::send(fd, head(r.status, length(r.body.size())) + r.body); break;
      case Kind::NoLength: S::send(fd, head(200, "") + r.body); break;
      case Kind::Truncated: S::send(fd, head(200, length(r.body.size())) + r.body.substr(0, r.body.size() / 2)); break;
      case Kind::Redirect: S::send(fd, head(302, "Location: " + r.location + "\r\n" + length(5)) + "moved"); break;
      case Kind::Drip: {
        if (!S::send(fd, head(200, length(4000)))) return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stop && std::chrono::steady_clock::now() < until && S::send(fd, "d")) vr::sleepMs(20);
        break;
      }
    }
    ::shutdown(fd, SHUT_WR);
  }

  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
  vrtest::ScriptedServer server_;  // last: its thread starts at once and reads the routes
};

// Marks where the behaviours' part of a frame starts and ends: after every system's frame start
// (the web system's poll among them) and after every onUpdate and routine.
class StepMarks : public vr::EngineSystem {
 public:
  using Clock = std::chrono::steady_clock;
  void frameBegin() override { begin = Clock::now(); }
  void physicsStep(float) override { end = Clock::now(); }
  Clock::time_point begin, end;
};

class NewsTest : public ::testing::Test {
 protected:
  using Data = clNewsManagerDefs::clData;
  using Entry = clNewsManagerDefs::stEntry;
  using P = clNewsManager::enPrgCtrl;
  static constexpr const char* cINFO = "/newsfeed/newsinfo.dat";

  void SetUp() override {
    registerCoreTypes();
    registerServiceTypes();
    vr::registerTextTypes();
    vrtest::freshStatics();
    vr::logcfg::setStderr(false);
    log = std::make_unique<vr::LogCapture>();
    std::string layersError;
    ASSERT_TRUE(vr::Layers::loadFile(std::string(VR_CONTENT_DIR) + "/Project/Layers.json", layersError)) << layersError;
    save = dir.mkdir("save");
    vr::Files::setSaveFolder(save);
  }
  void TearDown() override {
    stop();
    vrtest::freshStatics();
    vr::Files::setSaveFolder("");
    vr::Layers::reset();
    log.reset();
    vr::logcfg::setStderr(true);
    std::printf("[ news ] %lld frames, slowest: whole frame %.3f ms, behaviours (the news manager's step) %.3f ms, "
                "web poll %.3f ms\n",
                (long long)framesRun, slowestMs, slowestStepMs, slowestPollMs);
  }

  // The settings the app would pass with --set.
  static void applySettings(const std::vector<std::string>& pairs) {
    vr::Settings s;
    s.setEnvironment(nullptr);
    for (const std::string& p : pairs) s.applyOverride(p);
    clServiceSettings::mApply(s);
  }
  // A new engine (a start of the game) with the feed server at `feed` and the manager made
  // from its template; `configure` may change its limits before its first frame.
  clNewsManager* start(const std::string& feed, const std::function<void(clNewsManager&)>& configure = {}) {
    stop();
    applySettings({"newsFeedUrl=" + feed});
    vr::EngineConfig cfg;
    cfg.contentDir = VR_CONTENT_DIR;
    engine = std::make_unique<vr::Engine>(cfg);
    marks = &engine->addSystem(std::make_unique<StepMarks>());
    vr::Input::get().reset();
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate("Managers/NewsManager"), nullptr);
    EXPECT_NE(n, nullptr);
    if (!n) return nullptr;
    clNewsManager* m = n->getComponent<clNewsManager>();
    EXPECT_NE(m, nullptr);
    clGameRefs::pNewsManager = m;
    if (m && configure) configure(*m);
    return m;
  }
  void stop() {
    marks = nullptr;
    engine.reset();
    vr::Input::get().reset();
    clGameRefs::mClear();
  }
  // One timed frame; a short sleep outside the measure lets the network and disk move.
  void frame() {
    using Ms = std::chrono::duration<double, std::milli>;
    const auto t0 = std::chrono::steady_clock::now();
    engine->step();
    slowestMs = std::max(slowestMs, Ms(std::chrono::steady_clock::now() - t0).count());
    slowestStepMs = std::max(slowestStepMs, Ms(marks->end - marks->begin).count());
    slowestPollMs = std::max(slowestPollMs, Ms(marks->begin - t0).count());
    ++framesRun;
    vr::sleepMs(1);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames until `done` holds or `seconds` of real time have passed; whether it held.
  bool runUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      frame();
    }
    return true;
  }
  // Frames until the manager has nothing more to do in this run (Ready or Null) and its state
  // is on disk.
  bool settle(clNewsManager* m, double seconds = 10) {
    frame();  // the first step is chosen in the first frame
    return runUntil(
        [m] { return (m->pPrgCtrl == P::Ready || m->pPrgCtrl == P::Null) && !m->mSaving(); }, seconds);
  }
  // Frames until the state saves asked for so far are on disk.
  bool flush(clNewsManager* m) {
    return runUntil([m] { return !m->mSaving(); });
  }

  std::string path(const char* name) const { return save + "/" + name; }
  std::vector<uint8_t> bytesOf(const char* name) const {
    std::vector<uint8_t> b;
    vr::Files::readAll(path(name), b);
    return b;
  }
  void writeFile(const char* name, const std::vector<uint8_t>& bytes) {
    std::string error;
    ASSERT_TRUE(vr::Files::atomicWrite(path(name), bytes, &error)) << error;
  }
  void writeState(int32_t idx, bool info, bool video, bool shown) {
    Data d;
    d.pEntryIdx = idx;
    d.pInfo = info;
    d.pVideo = video;
    d.pShown = shown;
    writeFile(clNewsManagerDefs::cDATA_FILENAME, clNewsFile::mEncodeData(d));
  }
  static std::string asText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
  static std::string listText(const std::vector<Entry>& entries) { return asText(clNewsFile::mEncodeInfo(entries)); }
  // An entry whose video lies on `server` at /video/<name>.
  static Entry entry(const FeedServer& server, int32_t appId, const std::string& name) {
    return Entry{appId, name, server.url("/video/" + name), "https://ios.example/" + name,
                 "https://store.example/" + name};
  }

  vrtest::TempDir dir{"vr_news_"};
  std::string save;
  std::unique_ptr<vr::Engine> engine;
  std::unique_ptr<vr::LogCapture> log;
  StepMarks* marks = nullptr;
  double slowestMs = 0, slowestStepMs = 0, slowestPollMs = 0;
  int64_t framesRun = 0;
};
