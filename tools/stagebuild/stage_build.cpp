/*
 * Builds the drive video of a stage with its JSON template and stamp, runs the stage's checks
 * alone, or renders one frame to a PNG. All three start from prepare(), which derives lens,
 * timing, keyframes and finish line from the description. A build takes a lock per stage, compares
 * a digest of its inputs with the stamp, and only then checks and renders. Worker threads render
 * frames in parallel while the calling thread passes them to the encoder in order. The stamp is
 * written last, after the video and the template are in place.
 */
#include "tools/stagebuild/stage_build.h"

#include "platform/image/image.h"
#include "platform/image/image_codec.h"
#include "tools/stagebuild/coin_lines.h"
#include "tools/stagebuild/encoder.h"
#include "tools/stagebuild/race_sim.h"
#include "tools/stagebuild/renderer.h"
#include "tools/stagebuild/stage_template.h"
#include "tools/stagebuild/stamp.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace stagebuild {
namespace {

namespace fs = std::filesystem;

// What the checks, the template and the renderer share, so all of them work from the same timing
// and keyframes.
struct Prepared {
  StageDesc d;
  Lens lens;
  Timing tm;
  std::vector<Keyframe> keys;
  float finishZ = 0;
};

std::string startScenePath(const BuildOptions& o) { return o.contentDir + "/Scenes/Start.json"; }
std::string stagePath(const BuildOptions& o, const StageDesc& d, const char* ext) {
  return o.contentDir + "/Stages/" + d.name + ext;
}

// The steps build on each other: the keyframes need lens and timing, the finish line needs the
// timing. Exceptions pass through to the callers, which print them and report failure.
Prepared prepare(const std::string& descPath, const BuildOptions& o) {
  Prepared p;
  p.d = loadStageDesc(descPath);
  p.lens = loadLens(startScenePath(o));
  p.tm = stageTiming(p.d);
  p.keys = fitKeyframes(p.d, p.lens, p.tm);
  p.finishZ = finishLineZ(p.d, p.tm);
  return p;
}

std::string inputsDigest(const std::string& descPath, const BuildOptions& o) {
  Digest g;
  g.addFile(descPath, "description");
  // Only the lens matters: other edits to the start scene must not re-render the drives.
  const Lens lens = loadLens(startScenePath(o));
  char lensText[96];
  // Six significant digits go into the text, so a lens change smaller than that does not cause a
  // new render.
  std::snprintf(lensText, sizeof(lensText), "lens fov%.6g near%.6g far%.6g", lens.fieldOfView, lens.nearPlane,
                lens.farPlane);
  g.add(lensText);
  // The builder's own sources count as input, so changing the drawing code makes existing videos
  // out of date.
  for (const auto& f : builderSources(o.sourceDir)) g.addFile(o.sourceDir + "/" + f, f);
  char settings[160];
  // Holds the settings that shape the video. The thread count is left out, as frames reach the
  // encoder in order however many workers there are.
  std::snprintf(settings, sizeof(settings), "%dx%d ss%d crf%d %s", o.width, o.height, o.supersample, o.crf,
                o.preset.c_str());
  g.add(settings);
  return g.hex();
}

bool upToDate(const Prepared& p, const BuildOptions& o, const std::string& digest) {
  Stamp s;
  if (!readStamp(stagePath(o, p.d, ".stamp"), s) || s.inputs != digest) return false;
  std::error_code ec;
  // On an error file_size returns the largest possible number, which would pass as a size above
  // zero. The test of ec is what rejects a missing video.
  return fs::file_size(stagePath(o, p.d, ".mp4"), ec) > 0 && !ec;
}

// The template follows from the description and the keyframes alone: a current video whose
// template is missing or stale (a video kept from an older build folder) needs no render.
bool writeTemplate(const Prepared& p, const BuildOptions& o) {
  const std::string path = stagePath(o, p.d, ".json");
  const std::string json = stageTemplate(p.d, p.keys, p.finishZ).dump(2) + "\n";
  std::string old;
  // A missing file leaves the old text empty, which cannot equal the new text with its closing
  // newline, so the template gets written.
  if (std::ifstream in{path, std::ios::binary}) old.assign(std::istreambuf_iterator<char>(in), {});
  // An unchanged template is not written again and keeps its modification time.
  return old == json || writeFileAtomic(path, json);
}

// Serialises builds of the same stage from several build folders sharing one content folder.
class StageLock {
 public:
  explicit StageLock(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // Waits until any other holder is done. The system drops the lock when the descriptor is
    // closed, also when the process dies, so a leftover lock file blocks nobody.
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~StageLock() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor a second time and release the lock early.
  StageLock(const StageLock&) = delete;
  StageLock& operator=(const StageLock&) = delete;

 private:
  int fd_ = -1;
};

// Fewer bots make a lonely race.
constexpr int kMinBots = 5;

// Goes through all checks even after one has failed, so a single run lists everything to correct
// in the description.
bool runChecks(const Prepared& p) {
  const StageDesc& d = p.d;
  bool ok = true;
  std::printf("%s: %d frames, %.2f s, %zu keyframes, finish at z %.1f\n", d.name.c_str(), p.tm.frameCount,
              p.tm.length, p.keys.size(), p.finishZ);
  // The negated comparison also catches a time that is NaN, besides equal and decreasing times.
  for (size_t i = 1; i < p.keys.size(); ++i)
    if (!(p.keys[i].time > p.keys[i - 1].time)) {
      std::printf("  FAIL keyframe %zu does not follow keyframe %zu in time\n", i, i - 1);
      ok = false;
    }
  CheckReport c = checkKeyframes(d, p.keys, p.tm);
  // The cursor is held to the position tolerance; it has no limit of its own.
  bool camOk = c.worstPosition <= d.tolPosition && c.worstRotation <= d.tolRotation && c.worstCursor <= d.tolPosition;
  std::printf("  %s played camera against rendered camera: position %.4f (frame %d, limit %.3f), rotation %.4f deg "
              "(frame %d, limit %.3f), cursor %.4f (frame %d)\n",
              camOk ? "ok  " : "FAIL", c.worstPosition, c.worstPositionFrame, d.tolPosition, c.worstRotation,
              c.worstRotationFrame, d.tolRotation, c.worstCursor, c.worstCursorFrame);
  ok = ok && camOk;
  for (size_t i = 0; i < d.bots.size(); ++i)
    if (std::fabs(d.bots[i].x) > steerLimitX(d)) {
      std::printf("  FAIL bot %zu at x %.2f lies outside the edge markers (+-%.2f)\n", i, d.bots[i].x, steerLimitX(d));
      ok = false;
    }
  if (int(d.bots.size()) < kMinBots) {
    std::printf("  FAIL %zu bot(s): a race needs at least %d\n", d.bots.size(), kMinBots);
    ok = false;
  }
  const auto coinFaults = coinLineFaults(d, p.finishZ);
  for (const auto& f : coinFaults) std::printf("  FAIL %s\n", f.c_str());
  std::printf("  %s %zu coin line(s), %d coins\n", coinFaults.empty() ? "ok  " : "FAIL", d.coins.size(), coinCount(d));
  ok = ok && coinFaults.empty();
  const double margin = numFrom(subOf(d.look, "race"), "winMargin", 2.0f);
  RaceResult hold = simulateRace(d, p.keys, p.tm, true);
  RaceResult coast = simulateRace(d, p.keys, p.tm, false);
  // The last bot falls behind `margin` seconds before the finish line, where the race is placed.
  const double placedAt = hold.finishTime >= 0 ? hold.finishTime : hold.endTime;
  // A negative pass time means the last bot was not passed. With the finish line at 60 s and a
  // margin of 2 s, the last pass must come by 58 s.
  bool holdOk = hold.won && hold.lastPassTime >= 0 && hold.lastPassTime <= placedAt - margin;
  std::printf("  %s holding: %s, last bot passed at %.1f s, the finish line at %.1f s of %.1f s (margin %.1f s), "
              "narrowest room to steer %.2f at %.1f s\n",
              holdOk ? "ok  " : "FAIL", hold.won ? "won" : "lost", hold.lastPassTime, placedAt, hold.endTime, margin,
              hold.minSteerGap, hold.minSteerGapTime);
  std::string passes;
  for (double t : hold.passTimes) passes += " " + (t < 0 ? std::string("never") : std::to_string(int(std::lround(t))));
  std::printf("       bots passed at (s):%s\n", passes.c_str());
  // The narrowest gap must fit a whole car, which is twice the half width.
  bool steerOk = hold.minSteerGap >= 2 * kCarHalfWidth;
  if (!steerOk) std::printf("  FAIL bots side by side leave no room to pass\n");
  // Coasting has to lose with at least one bot still ahead, so that the race cannot be won without
  // driving for it.
  bool coastOk = !coast.won && coast.botsAhead > 0;
  std::printf("  %s coasting: %s with %d bot(s) ahead, leader %.0f units ahead at the end\n", coastOk ? "ok  " : "FAIL",
              coast.won ? "won" : "lost", coast.botsAhead, coast.leaderZ - coast.playerZ);
  return ok && holdOk && steerOk && coastOk;
}

// Cores this process may run on (taskset and container limits count, unlike hardware_concurrency).
int usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  // hardware_concurrency may return 0 when the number is unknown, so at least one core is assumed.
  return int(std::max(1u, std::thread::hardware_concurrency()));
}

// Scenery is asked for up to 200 units past where the cursor ends, so the last frames still have
// something ahead. Video and still both use this and show the same scene.
Scene sceneFor(const Prepared& p) {
  return buildScene(p.d, float(cursorPath(p.d, p.tm.length).z) + 200.f, p.finishZ);
}

// Renders every frame on `threads` workers and hands them to the encoder in order.
bool renderVideo(const Prepared& p, const BuildOptions& o, const std::string& mp4) {
  // Declared before the renderer, which keeps only a reference to it, and so destroyed after it.
  Scene scene = sceneFor(p);
  StageRenderer renderer(p.d, p.lens, scene, o.width, o.height, o.supersample);
  EncodeSettings es;
  es.width = o.width;
  es.height = o.height;
  es.fps = kFps;
  es.crf = o.crf;
  es.preset = o.preset;
  VideoEncoder enc(mp4, es);
  if (!enc.ok()) return false;
  const int frames = p.tm.frameCount;
  const int threads = o.threads > 0 ? o.threads : usableCores();
  // Limits how far workers run ahead of the encoder, and with it the memory. With 8 threads and
  // 100 frames written, only frames up to 115 may be rendered.
  const int window = threads * 2;
  std::mutex m;
  std::condition_variable cv;
  std::map<int, std::vector<uint8_t>> done;
  std::atomic<int> next{0};
  int written = 0;
  bool stop = false;
  auto worker = [&] {
    StageRenderer::Workspace ws;
    for (;;) {
      // The atomic counter hands each frame to exactly one worker without taking the lock.
      int f = next++;
      if (f >= frames) return;
      {
        std::unique_lock lk(m);
        // This cannot block for good: the frame the encoder needs next has the number `written`,
        // which is always inside the window.
        cv.wait(lk, [&] { return stop || f < written + window; });
        if (stop) return;
      }
      std::vector<uint8_t> rgb;
      // Runs outside the lock, so the workers render at the same time, each with its own
      // workspace.
      renderer.render(rigPose(p.d, double(f) / kFps), ws, rgb);
      {
        std::lock_guard lk(m);
        done[f] = std::move(rgb);
      }
      // The encoding thread and the waiting workers share one condition variable, so all are woken
      // and each tests its own condition.
      cv.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (int i = 0; i < threads; ++i) pool.emplace_back(worker);
  bool ok = true;
  int lastTenth = -1;
  for (int f = 0; f < frames && ok; ++f) {
    std::vector<uint8_t> rgb;
    {
      std::unique_lock lk(m);
      // Frames may finish in any order. This waits for number f in particular, which keeps the
      // video in sequence.
      cv.wait(lk, [&] { return done.count(f) > 0; });
      rgb = std::move(done[f]);
      done.erase(f);
    }
    // Written without holding the lock, so workers can go on handing in frames while the encoder
    // is busy.
    ok = enc.write(rgb);
    {
      std::lock_guard lk(m);
      ++written;
      // Set under the lock so that no waiting worker misses it. Workers in the middle of a frame
      // finish it and leave at their next wait.
      if (!ok) stop = true;
    }
    cv.notify_all();
    // Prints once per tenth. With 300 frames, f = 29 gives 30 * 10 / 300 = 1, shown as 10%.
    int tenth = (f + 1) * 10 / frames;
    if (tenth != lastTenth) {
      lastTenth = tenth;
      std::printf("  %s: %d%%\n", p.d.name.c_str(), tenth * 10);
      std::fflush(stdout);
    }
  }
  // The workers use the scene, the renderer and the locals above by reference, so they must all
  // have ended before the function returns.
  for (auto& t : pool) t.join();
  // finish() stands first so that it is called even after a failed write.
  return enc.finish() && ok;
}

}  // namespace

bool checkStage(const std::string& descPath, const BuildOptions& o) {
  try {
    return runChecks(prepare(descPath, o));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stagebuild: %s: %s\n", descPath.c_str(), e.what());
    return false;
  }
}

int buildStage(const std::string& descPath, const BuildOptions& o) {
  Prepared p;
  try {
    p = prepare(descPath, o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stagebuild: %s: %s\n", descPath.c_str(), e.what());
    return 1;
  }
  const std::string digest = inputsDigest(descPath, o);
  std::error_code ec;
  fs::create_directories(o.contentDir + "/Stages", ec);
  // Taken before the stamp is read, so a second build of the same stage waits here and then finds
  // the finished result. It is held until the function returns.
  StageLock lock(stagePath(o, p.d, ".lock.tmp"));
  if (!o.force && upToDate(p, o, digest)) {  // perhaps built meanwhile by another build folder
    if (!writeTemplate(p, o)) {
      std::fprintf(stderr, "stagebuild: cannot write the template of %s\n", p.d.name.c_str());
      return 1;
    }
    // Newer than the builder binary now, so the build tool stops asking.
    std::error_code tec;
    fs::last_write_time(stagePath(o, p.d, ".stamp"), fs::file_time_type::clock::now(), tec);
    std::printf("%s: up to date\n", p.d.name.c_str());
    return 0;
  }
  // Done before rendering, the slow part, and before any output is touched.
  if (!runChecks(p)) {
    std::fprintf(stderr, "stagebuild: %s: the stage fails its checks; nothing written\n", p.d.name.c_str());
    return 1;
  }
  auto t0 = std::chrono::steady_clock::now();
  const std::string mp4 = stagePath(o, p.d, ".mp4");
  // The process id keeps temporary names apart. The file lies next to its target, so the rename
  // stays within one file system and replaces the old video in a single step.
  const std::string tmp = mp4 + "." + std::to_string(getpid()) + ".tmp";
  if (!renderVideo(p, o, tmp)) {
    fs::remove(tmp, ec);
    std::fprintf(stderr, "stagebuild: %s: encoding failed\n", p.d.name.c_str());
    return 1;
  }
  fs::rename(tmp, mp4, ec);
  if (ec) {
    std::fprintf(stderr, "stagebuild: cannot write %s: %s\n", mp4.c_str(), ec.message().c_str());
    return 1;
  }
  Stamp st{digest, p.tm.frameCount, o.width, o.height, kFps};
  // The stamp is written only if the template succeeded. On a failure the new digest is not
  // recorded, so the next run does not take the stage for finished.
  if (!writeTemplate(p, o) || !writeStamp(stagePath(o, p.d, ".stamp"), st)) {
    std::fprintf(stderr, "stagebuild: cannot write the template or stamp of %s\n", p.d.name.c_str());
    return 1;
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%s: wrote %s (%dx%d, %d frames) in %.1f s\n", p.d.name.c_str(), mp4.c_str(), o.width, o.height,
              p.tm.frameCount, secs);
  return 0;
}

// Takes no lock and runs no checks, so a stage that still fails them can be looked at. The time t
// is in seconds and goes to rigPose as given.
int renderStill(const std::string& descPath, const BuildOptions& o, double t, const std::string& pngPath) {
  try {
    Prepared p = prepare(descPath, o);
    Scene scene = sceneFor(p);
    StageRenderer renderer(p.d, p.lens, scene, o.width, o.height, o.supersample);
    StageRenderer::Workspace ws;
    std::vector<uint8_t> rgb;
    auto t0 = std::chrono::steady_clock::now();
    renderer.render(rigPose(p.d, t), ws, rgb);
    // Measures the rendering alone, without building the scene or writing the PNG.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    vr::Image img(o.width, o.height);
    // Pixels are stored row by row from the top: at a width of 640, index 1283 is x = 3, y = 2.
    // Alpha is set to opaque, as the renderer delivers only three channels.
    for (int i = 0; i < o.width * o.height; ++i) img.setPixel(i % o.width, i / o.width, {rgb[size_t(i) * 3], rgb[size_t(i) * 3 + 1], rgb[size_t(i) * 3 + 2], 255});
    std::printf("%s at %.2f s: %.1f ms, %zu triangles in the scene\n", p.d.name.c_str(), t, ms, scene.tris.size());
    return vr::writePng(img, pngPath) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "stagebuild: %s: %s\n", descPath.c_str(), e.what());
    return 1;
  }
}

}  // namespace stagebuild
