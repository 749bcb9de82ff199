// The boot, frame by frame: the start scene as the executable loads it, stepped for a number
// of frames (headless by default, in a real window with --window, frame rate uncapped), each
// frame timed around
// Engine::step(). Prints every frame longer than the threshold with the log lines written in
// it (so a long frame can be traced to its load step), then the longest frame against the
// 16.7 ms budget of a 60 fps frame, the median, and the peak resident set. Everything from the
// start of main() counts: opening the window and the renderer's first frames included. The
// launch's figure is the time to the frame in which the main menu's play button can be pressed
// (the splash's own showing time included). Frames start on a 60 fps grid.
//
//   bench_boot [--window] [--frames N] [--over MS] [--save-dir DIR]     N: at most (600)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/autoplay.h"
#include "app/game_types.h"
#include "app/start_scene.h"
#include "bench/support/game_setup.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/loop/engine.h"
#include "platform/window/windowed.h"
#include "menus/menu_manager.h"
#include "menus/sub_main.h"
#include "ui/menu_touch_component.h"

namespace {

double peakRssMb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

// The main menu's play button can be pressed: the page is on screen, idle, and its button is
// where a finger would find it.
bool playButtonReady() {
  clMenuManager* m = clMenuManager::GetInstance();
  if (!m || !m->IsMenuIdle()) return false;
  auto* page = dynamic_cast<clSubMain*>(m->mSubMenu());
  const clMenuTouchComponent* play = page ? page->tcBtnPlayGame.get() : nullptr;
  vr::Vec2 at;
  return page && page->playButtonEnabled() && play && clAutoplay::tapPoint(*play, at);
}

// Processor time of the calling thread, in milliseconds.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  using clock = std::chrono::steady_clock;
  const auto launch = clock::now();
  bool window = false;
  int frames = 600;
  double overMs = 5.0;
  std::string saveDir = "/tmp/bench_boot_save";
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--window") window = true;
    else if (a == "--frames" && i + 1 < argc) frames = std::atoi(argv[++i]);
    else if (a == "--over" && i + 1 < argc) overMs = std::atof(argv[++i]);
    else if (a == "--save-dir" && i + 1 < argc) saveDir = argv[++i];
    else {
      std::fprintf(stderr, "usage: bench_boot [--window] [--frames N] [--over MS] [--save-dir DIR]\n");
      return 2;
    }
  }
  // A fresh save folder each run: the boot writes its files as on a new installation.
  std::error_code ec;
  std::filesystem::remove_all(saveDir, ec);
  std::filesystem::create_directories(saveDir, ec);
  vr::Files::setSaveFolder(saveDir);
  vr::Files::setDataFolder(VR_CONTENT_DIR);  // the build's content
  vr::logcfg::setStderr(false);

  vr::EngineConfig config;
  config.headless = true;
  config.contentDir = vr::Files::dataFolder();
  vr::Engine engine(config);
  // Uncapped, so a frame's time is its work, not the wait for the next 1/60 s.
  vr::WindowOptions windowOptions;
  windowOptions.capFrameRate = false;
  const auto w0 = clock::now();
  if (window && !vr::installWindowedRendering(engine, windowOptions)) {
    std::fprintf(stderr, "bench_boot: no window\n");
    return 1;
  }
  const double windowMs = std::chrono::duration<double, std::milli>(clock::now() - w0).count();
  vrbench::setUpGameContent();

  // The log lines of the frame being stepped, so a long frame says what it did.
  vr::LogCapture capture;

  const auto s0 = clock::now();
  vr::loadStartScene("Scenes/Start");
  const double sceneMs = std::chrono::duration<double, std::milli>(clock::now() - s0).count();

  double readyMs = -1;
  int readyFrame = -1;
  std::vector<double> ms;
  ms.reserve(size_t(frames));
  std::printf("bench_boot: %s, %d frames; frames over %.1f ms:\n", window ? "window" : "headless", frames, overMs);
  // Frames start on a 60 fps grid, as a player's would (the video and the fades run on real
  // time); the wait for a frame's slot is outside its timing. The run ends a second after the
  // play button is ready.
  auto slot = clock::now();
  const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / 60));
  for (int f = 0; f < frames && !engine.quitRequested() && (readyFrame < 0 || f < readyFrame + 60); ++f) {
    slot += period;
    if (slot > clock::now()) std::this_thread::sleep_until(slot);
    else slot = clock::now();
    capture.clear();
    const double c0 = threadCpuMs();
    const auto t0 = clock::now();
    engine.step();
    const double d = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    const double cpu = threadCpuMs() - c0;
    ms.push_back(d);
    if (readyMs < 0 && playButtonReady()) {
      readyMs = std::chrono::duration<double, std::milli>(clock::now() - launch).count();
      readyFrame = f;
    }
    if (d > overMs) {
      // Logic: behaviours, routines, physics, destruction; the main thread's processor time
      // tells work from waiting (a join, the rasteriser finishing the picture).
      std::printf("  frame %4d  %7.2f ms (logic %.2f, main thread on the processor %.2f)", f, d,
                  double(engine.lastLogicMillis()), cpu);
      const std::vector<std::string> lines = capture.lines();
      for (size_t i = 0; i < lines.size() && i < 3; ++i) std::printf("  | %.70s", lines[i].c_str());
      std::printf("\n");
    }
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const double maxMs = sorted.empty() ? 0 : sorted.back();
  const double p50 = sorted.empty() ? 0 : sorted[sorted.size() / 2];
  std::printf("window and renderer opened in %.2f ms\n", windowMs);
  std::printf("start scene load %.2f ms\n", sceneMs);
  if (readyMs >= 0)
    std::printf("launch to play button enabled: %.1f ms (frame %d)\n", readyMs, readyFrame);
  else
    std::printf("launch to play button enabled: not within %d frames\n", frames);
  std::printf("longest frame %.2f ms (%.2f of 16.7), median %.3f ms, peak RSS %.1f MB\n", maxMs, maxMs / (1000.0 / 60),
              p50, peakRssMb());
  return 0;
}
