// Video decode and conversion per frame through our player, against FFmpeg's own tool decoding
// the same clip to RGBA in the same run. The clip (768 x 1024, 30 fps, H.264, a keyframe every
// 30 frames, 10 s) is made with the ffmpeg command line in a temporary folder.
//
//   bench_video_decode                 all three, then the ratios
//   taskset -c 0,1 bench_video_decode  the same on two cores
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/video/video_player.h"

namespace vr {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 300;

// Best seconds per frame of each path over its iterations, for the ratios at the end.
double gFfmpeg = 0, gFfmpegDecode = 0, gStep = 0, gPlay = 0;

void keepBest(double& slot, double perFrame) {
  if (slot == 0 || perFrame < slot) slot = perFrame;
}

const std::string& clip() {
  static std::string path = [] {
    fs::path dir = fs::temp_directory_path() / ("vr_video_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "clip.mp4").string();
    std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=768x1024:rate=30:duration=10 "
                      "-c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p '" + file + "'";
    if (std::system(cmd.c_str()) != 0) return std::string();
    return file;
  }();
  return path;
}

void removeClip() {
  if (!clip().empty()) fs::remove_all(fs::path(clip()).parent_path());
}

// FFmpeg's tool decoding every frame, converted to raw RGBA when `rgba`, and throwing it away:
// the reference (RGBA) and, for scale, the decode alone.
void ffmpegCli(benchmark::State& state, bool rgba, double& best) {
  if (clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  std::string cmd = "ffmpeg -nostats -hide_banner -benchmark -i '" + clip() + "' -an " +
                    (rgba ? "-c:v rawvideo -pix_fmt rgba " : "") + "-f null - 2>&1";
  for (auto _ : state) {
    // Its own "rtime" (the decode, without starting the process) is the fair figure.
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return state.SkipWithError("ffmpeg did not start");
    char line[512];
    double s = -1;
    while (std::fgets(line, sizeof line, p))
      if (const char* r = std::strstr(line, "rtime=")) s = std::atof(r + 6);
    if (pclose(p) != 0 || s <= 0) return state.SkipWithError("ffmpeg failed");
    state.SetIterationTime(s);
    keepBest(best, s / kFrames);
  }
  state.counters["ms_per_frame"] = benchmark::Counter(best * 1e3);
}

void BM_FfmpegCliToRgba(benchmark::State& state) { ffmpegCli(state, true, gFfmpeg); }
void BM_FfmpegCliDecodeOnly(benchmark::State& state) { ffmpegCli(state, false, gFfmpegDecode); }

// Our player moved one frame at a time, waiting for each frame to be shown.
void BM_PlayerStepEveryFrame(benchmark::State& state) {
  if (clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  for (auto _ : state) {
    auto t0 = Clock::now();
    VideoPlayer p;
    p.prepare(clip());
    if (!p.waitForFrame(10)) return state.SkipWithError("clip did not prepare");
    p.update(0);
    int shown = 1;
    while (p.currentFrameIndex() + 1 < int64_t(p.frameCount())) {
      p.stepForward();
      if (!p.waitForFrame(10)) return state.SkipWithError("frame not shown");
      p.update(0);
      benchmark::DoNotOptimize(p.currentFrame());
      ++shown;
    }
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    keepBest(gStep, s / shown);
  }
  state.counters["ms_per_frame"] = benchmark::Counter(gStep * 1e3);
}

// Our player playing at speed 1, each update one frame's time later, waiting for the frame.
void BM_PlayerPlaySpeed1(benchmark::State& state) {
  if (clip().empty()) return state.SkipWithError("ffmpeg could not make the clip");
  for (auto _ : state) {
    auto t0 = Clock::now();
    VideoPlayer p;
    p.prepare(clip());
    p.play();
    if (!p.waitForFrame(10)) return state.SkipWithError("clip did not prepare");
    p.update(0);
    const double dt = 1.0 / p.frameRate();
    int shown = 1;
    while (p.isPlaying()) {
      p.update(dt);
      if (!p.isPlaying()) break;
      if (!p.waitForFrame(10)) return state.SkipWithError("frame not shown");
      p.update(0);
      benchmark::DoNotOptimize(p.currentFrame());
      ++shown;
    }
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(s);
    keepBest(gPlay, s / shown);
    state.counters["frames"] = shown;
    state.counters["seeks"] = double(p.stats().seeks);
  }
  state.counters["ms_per_frame"] = benchmark::Counter(gPlay * 1e3);
}

BENCHMARK(BM_FfmpegCliToRgba)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FfmpegCliDecodeOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlayerStepEveryFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlayerPlaySpeed1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace vr

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (vr::gFfmpeg > 0) {
    // Goal 1.0 or better (our player as fast as FFmpeg's tool), never above 1.2.
    std::printf("ffmpeg -benchmark to RGBA: %.3f ms per frame (reference)\n", vr::gFfmpeg * 1e3);
    if (vr::gFfmpegDecode > 0)
      std::printf("ffmpeg -benchmark decode only (no RGBA): %.3f ms per frame, ratio %.2f\n", vr::gFfmpegDecode * 1e3,
                  vr::gFfmpegDecode / vr::gFfmpeg);
    if (vr::gStep > 0)
      std::printf("player, step every frame:  %.3f ms per frame, ratio %.2f\n", vr::gStep * 1e3, vr::gStep / vr::gFfmpeg);
    if (vr::gPlay > 0)
      std::printf("player, play at speed 1:   %.3f ms per frame, ratio %.2f\n", vr::gPlay * 1e3, vr::gPlay / vr::gFfmpeg);
  }
  vr::removeClip();
  return 0;
}
