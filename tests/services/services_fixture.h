#pragma once
// A headless engine over a small generated content folder (tone clips, manager templates),
// a fresh save folder, a fixed clock and fresh device stand-ins.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/platform_id.h"
#include "platform/device/ad_provider.h"
#include "platform/device/device_events.h"
#include "platform/device/device_plugin.h"
#include "platform/device/share_service.h"
#include "platform/loop/engine.h"
#include "platform/scene/world.h"
#include "platform/templates/node_template.h"
#include "progress/register_types.h"
#include "services/register_types.h"
#include "services/service_settings.h"
#include "core/game_data.h"
#include "core/game_refs.h"
#include "core/register_types.h"
#include "tests/support/core/fresh_statics.h"

class ServicesTest : public ::testing::Test {
 protected:
  // Counted in 100 ns ticks from the start of year 1: 63,850,594,089 seconds are 739,011 days and
  // 43,689 seconds, which is 12:08:09.
  static constexpr int64_t cNOW = 638505940890000000;  // 2024-05-06 12:08:09

  void SetUp() override {
    registerCoreTypes();
    registerProgressTypes();
    registerServiceTypes();
    vrtest::freshStatics();
    vr::ads::AdProvider::reset();
    vr::DevicePlugin::reset();
    vr::ShareService::reset();
    vr::Platform::select(vr::PlatformChoice{});
    vr::logcfg::setStderr(false);
    root = makeTemp("vr_services_");
    content = root + "/content";
    save = root + "/save";
    std::filesystem::create_directories(content + "/Managers");
    std::filesystem::create_directories(save);
    vr::Files::setSaveFolder(save);
    vr::Clock::setNowOverride(cNOW);
  }
  void TearDown() override {
    // The engine goes first, while the statics, the clock override and the folders it ran with are
    // still in place.
    engine.reset();
    vrtest::freshStatics();
    vr::ads::AdProvider::reset();
    vr::DevicePlugin::reset();
    vr::Platform::select(vr::PlatformChoice{});
    vr::Clock::setNowOverride(std::nullopt);
    vr::Files::setSaveFolder("");
    vr::logcfg::setStderr(true);
    // With an error code, a folder that can't be removed doesn't throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  static std::string makeTemp(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp creates the folder and overwrites the six X in place, so tmpl then holds the real
    // path.
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    return tmpl;
  }
  // Starts the engine over `folder` (the generated content unless given).
  void startEngine(const std::string& folder = {}) {
    vr::EngineConfig cfg;
    cfg.contentDir = folder.empty() ? content : folder;
    engine = std::make_unique<vr::Engine>(cfg);
  }
  void writeText(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(content + "/" + rel).parent_path());
    // The unnamed stream closes at the end of the statement, so the text is written out before the
    // engine can look for it.
    std::ofstream(content + "/" + rel) << text;
  }
  // A mono 16-bit tone of `seconds` at 22050 Hz.
  void writeTone(const std::string& rel, double seconds, double hz = 440) {
    const int rate = 22050;
    // The fraction of a frame is dropped: 0.0001 s is 2.205 frames and gives 2.
    const uint32_t frames = uint32_t(seconds * rate);
    std::vector<int16_t> s(frames);
    for (uint32_t i = 0; i < frames; ++i) s[i] = int16_t(8000 * std::sin(2 * M_PI * hz * i / rate));
    std::filesystem::create_directories(std::filesystem::path(content + "/" + rel).parent_path());
    std::FILE* f = std::fopen((content + "/" + rel).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Values go out in the machine's own byte order, which matches WAV's on a little-endian host.
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    // The size leaves out the first 8 bytes: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples. One second has 44,100 sample bytes, so this is 44,136.
    u32(36 + frames * 2);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    // PCM, then one channel; the 2 and 16 further down are bytes per frame and bits per sample.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(frames * 2);
    std::fwrite(s.data(), 2, frames, f);
    std::fclose(f);
  }
  // Clones a manager template as the boot does.
  template <class T>
  T* create(const std::string& path, const std::string& name) {
    vr::SceneNode* n = vr::instantiate(vr::NodeTemplate(path), nullptr);
    EXPECT_NE(n, nullptr) << path;
    // EXPECT doesn't end the test, so the caller gets null and must check it.
    if (!n) return nullptr;
    n->setName(name);
    return n->getComponent<T>();
  }
  void frames(int n) {
    // Needs startEngine first, since engine is null until then.
    for (int i = 0; i < n; ++i) engine->step();
  }
  std::vector<uint8_t> fileBytes(const std::string& p) const {
    std::vector<uint8_t> b;
    vr::Files::readAll(p, b);
    return b;
  }

  std::string root, content, save;
  std::unique_ptr<vr::Engine> engine;
};
