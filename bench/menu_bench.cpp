// Scenario: the game booted headless from its start scene on the shipped content (no input),
// up to the main menu and then resting on it. Measures
//   - the work from main() to the frame in which the main menu's play button is enabled: the
//     start scene's load plus every frame's whole step (the fades and waits of the boot cost
//     frames, not work: a headless frame does not wait for the clock);
//   - a steady main-menu frame (the race scene waiting behind the menu): its game logic
//     (median, p99) and its heap allocations (operator new: the main thread's, and every
//     thread's), with where the main thread's come from (file:line) when asked.
//
//   bench_menu [--frames N] [--seed S] [--sites K]        taskset -c 0,1 ... for the 2-core figures
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_types.h"
#include "app/seeded_clock.h"
#include "app/start_scene.h"
#include "bench/support/alloc_sites.h"
#include "bench/support/game_setup.h"
#include "menus/menu_manager.h"
#include "menus/sub_main.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/scene/layers.h"
#include "platform/settings/settings.h"
#include "services/service_settings.h"
#include "core/aux_functions.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t k = size_t(std::ceil(p / 100.0 * double(v.size())));
  return v[std::clamp<size_t>(k, 1, v.size()) - 1];
}

bool playEnabled() {
  const clMenuManager* m = clMenuManager::GetInstance();
  const auto* page = m ? dynamic_cast<const clSubMain*>(m->mSubMenu()) : nullptr;
  return page && page->playButtonEnabled();
}

}  // namespace

int main(int argc, char** argv) {
  vrbench::markMainThread();
  const auto t0 = Clock::now();
  int steadyFrames = 600, sites = 0;
  uint32_t seed = 3;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--frames" && i + 1 < argc) steadyFrames = std::atoi(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = uint32_t(std::atoi(argv[++i]));
    else if (a == "--sites" && i + 1 < argc) sites = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "usage: bench_menu [--frames N] [--seed S] [--sites K]\n");
      return 2;
    }
  }
  const std::string saveDir = "/tmp/bench_menu_save";
  std::error_code ec;
  std::filesystem::remove_all(saveDir, ec);
  std::filesystem::create_directories(saveDir, ec);
  vr::Files::setSaveFolder(saveDir);
  vr::Files::setDataFolder(VR_CONTENT_DIR);  // the build's content
  vr::logcfg::setStderr(false);

  // What main() sets up before the start scene, without input.
  vr::EngineConfig config;
  config.headless = true;
  config.contentDir = vr::Files::dataFolder();
  vr::Engine engine(config);
  engine.addSystem(std::make_unique<vr::SeededClock>(seed));
  vrbench::setUpGameContent();
  vr::loadStartScene("Scenes/Start");
  const double setUpMs = ms(t0, Clock::now());

  double stepMs = 0, longestMs = 0;
  int bootFrames = 0;
  while (!playEnabled() && bootFrames < 60 * 60) {
    const auto s = Clock::now();
    engine.step();
    const double d = ms(s, Clock::now());
    stepMs += d;
    longestMs = std::max(longestMs, d);
    ++bootFrames;
  }
  const double wallMs = ms(t0, Clock::now());
  if (!playEnabled()) {
    std::fprintf(stderr, "bench_menu: the play button never came on\n");
    return 1;
  }
  std::printf("bench_menu: play button enabled after %d frames (%.2f s of game time)\n", bootFrames, bootFrames / 60.0);
  std::printf("  work from main(): %.1f ms = set-up and start scene %.1f ms + frames' steps %.1f ms "
              "(longest frame %.2f ms); wall %.1f ms\n",
              setUpMs + stepMs, setUpMs, stepMs, longestMs, wallMs);

  // Steady frames on the main menu: a second to settle, then measured.
  for (int i = 0; i < 60; ++i) engine.step();
  std::vector<double> logic, whole;
  logic.reserve(size_t(std::max(steadyFrames, 0)));
  whole.reserve(size_t(std::max(steadyFrames, 0)));
  uint64_t allocs = 0, maxAllocs = 0;
  int allocFrames = 0;
  const uint64_t all0 = vrbench::allAllocations();
  vrbench::setCapture(sites > 0);
  for (int i = 0; i < steadyFrames; ++i) {
    const uint64_t a0 = vrbench::mainAllocations();
    const auto s = Clock::now();
    engine.step();
    whole.push_back(ms(s, Clock::now()));
    const uint64_t n = vrbench::mainAllocations() - a0;
    logic.push_back(engine.lastLogicMillis());
    allocs += n;
    maxAllocs = std::max(maxAllocs, n);
    allocFrames += n > 0;
  }
  vrbench::setCapture(false);
  const uint64_t allThreads = vrbench::allAllocations() - all0;
  std::printf("steady main-menu frame (%d frames): logic median %.3f ms, p99 %.3f ms; whole step median %.3f ms, "
              "p99 %.3f ms\n",
              steadyFrames, percentile(logic, 50), percentile(logic, 99), percentile(whole, 50), percentile(whole, 99));
  std::printf("allocations per steady main-menu frame: %.3f (main thread, %llu in %d frames of %d, at most %llu in "
              "one); %.3f on every thread (%llu)\n",
              steadyFrames ? double(allocs) / steadyFrames : 0.0, static_cast<unsigned long long>(allocs), allocFrames,
              steadyFrames, static_cast<unsigned long long>(maxAllocs),
              steadyFrames ? double(allThreads) / steadyFrames : 0.0, static_cast<unsigned long long>(allThreads));
  if (sites > 0) vrbench::reportSites(sites, "steady main-menu frames");
  return 0;
}
