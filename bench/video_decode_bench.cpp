// Video decode and conversion per shown frame through our player, against FFmpeg decoding and
// converting the same file to RGBA with nothing more, in the same process and run. Files: a
// synthetic clip (768 x 1024, 30 fps, H.264, a keyframe every 30 frames, 10 s, made with the
// ffmpeg command line in a temporary folder) and every shipped stage video.
//
//   bench_video_decode [runs] [file.mp4 ...]   default 5 runs; files default to clip + stages
//   taskset -c 0,1 bench_video_decode          the same on two cores
//
// Each round runs the three ways one after another, so the machine's drift hits all of them;
// the figures are min / median / max over the rounds, the ratios those of the medians.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/ffmpeg_reference.h"
#include "bench/support/stage_files.h"
#include "platform/video/video_player.h"

namespace vr {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string makeClip(const fs::path& dir) {
  fs::create_directories(dir);
  std::string file = (dir / "clip.mp4").string();
  std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc2=size=768x1024:rate=30:duration=10 "
                    "-c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p '" + file + "'";
  return std::system(cmd.c_str()) == 0 ? file : std::string();
}

// Our player moved one frame at a time, waiting for each frame to be shown: seconds per frame.
double playerStep(const std::string& file) {
  auto t0 = Clock::now();
  VideoPlayer p;
  p.prepare(file);
  if (!p.waitForFrame(10)) return -1;
  p.update(0);
  int shown = 1;
  while (p.currentFrameIndex() + 1 < int64_t(p.frameCount())) {
    p.stepForward();
    if (!p.waitForFrame(10)) return -1;
    p.update(0);
    ++shown;
  }
  return std::chrono::duration<double>(Clock::now() - t0).count() / shown;
}

// Our player playing at speed 1, each update one frame's time later: seconds per shown frame.
double playerPlay(const std::string& file) {
  auto t0 = Clock::now();
  VideoPlayer p;
  p.prepare(file);
  p.play();
  if (!p.waitForFrame(10)) return -1;
  p.update(0);
  const double dt = 1.0 / p.frameRate();
  int shown = 1;
  while (p.isPlaying()) {
    p.update(dt);
    if (!p.isPlaying()) break;
    if (!p.waitForFrame(10)) return -1;
    p.update(0);
    ++shown;
  }
  return std::chrono::duration<double>(Clock::now() - t0).count() / shown;
}

struct Spread {
  double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

void report(const char* what, const Spread& s, double reference) {
  std::printf("  %-26s %6.3f / %6.3f / %6.3f ms  ratio %.2f\n", what, s.min * 1e3, s.median * 1e3,
              s.max * 1e3, reference > 0 ? s.median / reference : 0.0);
}

// Runs the three ways `runs` times over `file`; false when a way cannot decode it.
bool measure(const std::string& file, int runs) {
  std::vector<double> ref, step, play;
  for (int r = 0; r < runs; ++r) {
    double a = bench::ffmpegDecodeToRgba(file), b = playerStep(file), c = playerPlay(file);
    if (a <= 0 || b <= 0 || c <= 0) return false;
    ref.push_back(a);
    step.push_back(b);
    play.push_back(c);
  }
  Spread rs = spread(ref);
  std::printf("%s (%d runs; min / median / max per frame)\n", fs::path(file).filename().c_str(), runs);
  report("ffmpeg decode + RGBA", rs, rs.median);
  report("player, step every frame", spread(step), rs.median);
  report("player, play at speed 1", spread(play), rs.median);
  return true;
}

}  // namespace
}  // namespace vr

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<std::string> files(argv + std::min(argc, 2), argv + argc);
  fs::path tmp = fs::temp_directory_path() / ("vr_video_bench_" + std::to_string(getpid()));
  if (files.empty()) {
    std::string clip = vr::makeClip(tmp);
    if (clip.empty()) std::fprintf(stderr, "bench_video_decode: ffmpeg could not make the clip\n");
    else files.push_back(clip);
    for (const auto& f : vr::bench::stageVideoFiles()) files.push_back(f);
  }
  std::printf("Goal: ratio <= 1.00 on the stage files, <= 1.05 on the clip.\n");
  int failed = 0;
  for (const auto& f : files)
    if (!vr::measure(f, runs)) {
      std::fprintf(stderr, "bench_video_decode: %s could not be decoded\n", f.c_str());
      ++failed;
    }
  fs::remove_all(tmp);
  return failed ? 1 : 0;
}
