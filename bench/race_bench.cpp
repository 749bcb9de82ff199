// Scenario: the game itself, booted from its start scene on the shipped content with the
// autoplay ("best") and a seed, the way `velocrun --autoplay best --seed S` runs it. Measures
//   - the game logic and the whole step of every live race frame (median, p99, against the
//     16.7 ms budget of a 60 fps frame);
//   - heap allocations (every malloc, operator new's and the C libraries' alike) of the main
//     thread in steady live race frames, operator new's among them, and where
//     they come from (file:line, from the call stacks taken while counting); the autoplay's
//     own are counted apart;
//   - the work of building a race scene: the frames from the one that clones the race engine to
//     the one in which the race director reports its scene ready;
//   - with --window: the same race in a 768 x 1024 window, against the bare stage video drawn
//     in a second window of the same process, one bare frame after each race frame (each
//     race frame's whole step and each bare frame's drawing, present included).
//
//   bench_race [--races N] [--seed S] [--sites K]           headless, N races (default 3)
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_race --window [--frames F]
//   taskset -c 0,1 ...                                        the 2-core figures
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "bench/support/alloc_sites.h"
#include "bench/support/game_setup.h"
#include "app/game_types.h"
#include "app/seeded_clock.h"
#include "app/start_scene.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/camera/camera.h"
#include "platform/input/input_system.h"
#include "platform/loop/engine.h"
#include "platform/render/render_system.h"
#include "platform/render/video_backdrop.h"
#include "platform/scene/handle.h"
#include "platform/scene/layers.h"
#include "platform/scene/scene_node.h"
#include "platform/settings/settings.h"
#include "platform/video/video_player.h"
#include "platform/video/video_player_component.h"
#include "platform/render/frame_scene.h"
#include "platform/window/windowed.h"
#include "race/car/jumper.h"
#include "race/director/engine.h"
#include "race/director/maestro.h"
#include "race/stage/video_stage.h"
#include "services/service_settings.h"
#include "core/aux_functions.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kBudgetMs = 1000.0 / 60.0;
// Live frames at the start of each race left out of the steady figures (pools and buffers
// still growing while the first pieces of track come into play).
constexpr int kWarmLiveFrames = 120;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Processor time of every thread of the process (the software rasteriser's and the video
// decoder's included), in milliseconds: steadier than wall time on a busy machine.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t k = size_t(std::ceil(p / 100.0 * double(v.size())));
  return v[std::clamp<size_t>(k, 1, v.size()) - 1];
}

int usableCores() {
  cpu_set_t cpus;
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : int(sysconf(_SC_NPROCESSORS_ONLN));
}

// ---- the game ----
struct Options {
  bool window = false;
  int races = 3;
  uint32_t seed = 7;
  int sites = 12;
  int windowFrames = 600;  // live race frames measured with --window
};

// The autoplay, with its own allocations counted apart: it stands in for the player and is
// no part of the game's frame.
class CountedAutoplay final : public vr::InputSource {
 public:
  void feed(vr::Input& input, int64_t frame) override {
    vrbench::ExcludedStretch player;
    inner_.feed(input, frame);
  }

 private:
  clAutoplay inner_{clAutoplay::Mode::Best};
};

// What main() sets up before the start scene, without the command-line extras.
void setUpGame(vr::Engine& engine, const Options& o) {
  engine.addSystem(std::make_unique<vr::SeededClock>(o.seed));
  auto* input = engine.system<vr::InputSystem>();
  if (input) input->addSource(std::make_unique<CountedAutoplay>());
  vrbench::setUpGameContent();
  vr::loadStartScene("Scenes/Start");
}

// Time stamps inside the step, taken after every other system's part (systems run in the
// order they were added; this one is added last).
class Stamps final : public vr::EngineSystem {
 public:
  Clock::time_point begun, stepped, rendered, ended;
  void frameBegin() override { begun = Clock::now(); }
  void physicsStep(float) override { stepped = Clock::now(); }
  void render() override { rendered = Clock::now(); }
  void frameEnd() override { ended = Clock::now(); }
};

// A step in parts: systems' frame begin (input, audio, web polls), behaviours with routines
// and physics, late update with rendering (gathering the scene, issuing the GL calls), then
// the present (the swap; nothing headless), destruction and the systems' frame end.
constexpr int kParts = 4;
const char* const kPartNames[kParts] = {"frame begin", "update + physics", "late update + render",
                                        "present + destroy + end"};

struct RaceFigures {
  std::vector<double> parts[kParts];
  std::vector<double> logicMs, stepMs, cpuMs;  // steady live frames (cpu: every thread of the process)
  int liveFrames = 0, steadyFrames = 0, allocFrames = 0;
  uint64_t steadyAllocs = 0, steadyNews = 0, steadyAllAllocs = 0, maxFrameAllocs = 0, playerAllocs = 0;
  size_t bots = 0;  // the director's bots once the race is live (none: the race is not the real one)
  bool won = false;
};

// From the frame that clones the race engine to the one in which the director reports ready.
// Frames that begin with the track built and the car waiting only for the stage video (the
// worker thread preparing it) are waits: their step is the scene's ordinary idle frame.
struct BuildFigures {
  double workMs = 0;        // whole steps of every frame but the waits
  double waitMs = 0;        // whole steps of the waits
  double wallMs = 0;        // clone to ready, real time
  double cloneFrameMs = 0;  // the frame that cloned the engine
  double firstFrameMs = 0;  // the engine's first frame (pool, car, director, track)
  double longestMs = 0;
  int frames = 0, waitFrames = 0;
  Clock::time_point start;
};

// The race director has built the track and waits for the stage video alone.
bool waitingForVideo(const clEngine* e) {
  const clMaestro* m = e ? e->maestro.get() : nullptr;
  const clJumper* car = e ? e->jumper.get() : nullptr;
  const clVideoStage* stage = m ? m->videoStage.get() : nullptr;
  return m && car && stage && m->currentState == clMaestro::STATE_IDLE && !m->hasRequestedFadeIn &&
         car->currentState == clJumper::ePlayerState::WAIT_FOR_GAME_IS_LIVE && !stage->IsVideoPrepared();
}

struct GameRun {
  std::vector<RaceFigures> races;
  std::vector<BuildFigures> builds;
  std::vector<double> videoFramesPerStep;  // stage video frames advanced per live frame
  std::vector<double> drawCalls, textUploads, culled;  // per steady live frame (a window only)
  std::vector<double> cameras, meshes, sprites, labels, particles, trails;  // gathered per frame
  std::string clip;                        // the stage video of the measured race frames
};

// Called after every live race frame with the stage video's clip and whether the frame was
// one of the measured (steady) ones.
using LiveFrameHook = std::function<void(const std::string& clip, bool steady)>;

// Steps the game until `races` races have ended (or, with `maxLive` > 0, that many steady live
// frames were measured).
GameRun runGame(vr::Engine& engine, int races, int maxLive, bool captureStacks, const LiveFrameHook& afterLive = {}) {
  GameRun run;
  Stamps& at = engine.addSystem(std::make_unique<Stamps>());
  vr::NodeRef engineNode;
  bool counted = true, building = false;
  int live = 0, totalSteady = 0, ended = 0;
  int64_t lastShown = -1;
  const int64_t frameLimit = int64_t(races) * 60 * 60 * 5;  // five minutes of game per race
  for (int64_t frame = 0; frame < frameLimit && !engine.quitRequested(); ++frame) {
    clEngine* before = clEngine::instance();
    const bool waiting = building && waitingForVideo(before);
    const bool liveBefore = before && clEngine::gameIsLive && !counted;
    uint64_t a0 = vrbench::mainAllocations(), p0 = vrbench::excludedAllocations(), all0 = vrbench::allAllocations();
    uint64_t n0 = vrbench::mainNewAllocations();
    vrbench::setCapture(captureStacks && liveBefore && live >= kWarmLiveFrames);
    // With a second window open, switching to this one's context is not the frame's work.
    if (const vr::RenderSystem* rs = engine.system<vr::RenderSystem>(); rs && rs->device()) rs->device()->activate();
    const double c0 = processCpuMs();
    auto t0 = Clock::now();
    engine.step();
    auto t1 = Clock::now();
    const double cpuMs = processCpuMs() - c0;
    vrbench::setCapture(false);
    uint64_t allocs = vrbench::mainAllocations() - a0, playerAllocs = vrbench::excludedAllocations() - p0;
    uint64_t allAllocs = vrbench::allAllocations() - all0 - playerAllocs;
    double stepMs = ms(t0, t1);

    clEngine* e = clEngine::instance();
    if (!e) continue;
    vr::NodeRef node(&e->node());
    if (!(node == engineNode)) {  // cloned during this step
      engineNode = node;
      counted = false;
      building = true;
      live = 0;
      lastShown = -1;
      run.builds.push_back({});
      run.builds.back().cloneFrameMs = stepMs;
      run.builds.back().start = t0;
      run.races.push_back({});
    } else if (building) {
      if (run.builds.back().frames == 1) run.builds.back().firstFrameMs = stepMs;
    }
    if (building) {
      BuildFigures& b = run.builds.back();
      (waiting ? b.waitMs : b.workMs) += stepMs;
      if (waiting) ++b.waitFrames;
      b.longestMs = std::max(b.longestMs, stepMs);
      ++b.frames;
      const clMaestro* m = e->maestro.get();
      if (m && m->hasRequestedFadeIn) {
        building = false;
        b.wallMs = ms(b.start, t1);
      }
    }
    RaceFigures& r = run.races.back();
    if (liveBefore && before == e && clEngine::gameIsLive) {
      if (r.liveFrames == 0)
        if (const clMaestro* m = e->maestro.get()) r.bots = m->botList.size();
      ++r.liveFrames;
      const bool steady = live >= kWarmLiveFrames;
      if (afterLive) {
        const clMaestro* m = e->maestro.get();
        const clVideoStage* stage = m ? m->videoStage.get() : nullptr;
        const vr::VideoPlayerComponent* vp = stage ? stage->videoPlayer.get() : nullptr;
        if (vp && !vp->clip.empty()) afterLive(vp->clip, steady);
      }
      if (live++ >= kWarmLiveFrames) {
        ++r.steadyFrames;
        ++totalSteady;
        r.logicMs.push_back(engine.lastLogicMillis());
        r.stepMs.push_back(stepMs);
        r.cpuMs.push_back(cpuMs);
        if (const vr::RenderSystem* rs = engine.system<vr::RenderSystem>()) {
          const vr::RenderStats st = rs->stats();
          run.drawCalls.push_back(double(st.drawCalls));
          run.textUploads.push_back(double(st.textUploads));
          run.culled.push_back(double(st.meshesCulled));
          const vr::FrameScene& fs = rs->scene();
          run.cameras.push_back(double(fs.cameras.size()));
          run.meshes.push_back(double(fs.meshes.size()));
          run.sprites.push_back(double(fs.sprites.size()));
          run.labels.push_back(double(fs.labels.size()));
          run.particles.push_back(double(fs.particles.size()));
          run.trails.push_back(double(fs.trails.size()));
        }
        const Clock::time_point marks[kParts + 1] = {t0, at.begun, at.stepped, at.rendered, at.ended};
        for (int k = 0; k < kParts; ++k) r.parts[k].push_back(ms(marks[k], marks[k + 1]));
        r.steadyAllocs += allocs;
        r.steadyNews += vrbench::mainNewAllocations() - n0;
        r.steadyAllAllocs += allAllocs;
        r.playerAllocs += playerAllocs;
        r.maxFrameAllocs = std::max(r.maxFrameAllocs, allocs);
        if (allocs) ++r.allocFrames;
        const clMaestro* m = e->maestro.get();
        const clVideoStage* stage = m ? m->videoStage.get() : nullptr;
        if (const vr::VideoPlayerComponent* vp = stage ? stage->videoPlayer.get() : nullptr) {
          run.clip = vp->clip;
          int64_t shown = vp->shownFrame();
          if (lastShown >= 0) run.videoFramesPerStep.push_back(double(shown - lastShown));
          lastShown = shown;
        }
        if (maxLive > 0 && totalSteady >= maxLive) break;
      }
    }
    if (!counted && e->currentState == clEngine::STATE_DEAD) {
      counted = true;
      const clJumper* car = e->jumper.get();
      r.won = car && car->finishedLevel;
      if (++ended >= races) break;
    }
  }
  return run;
}

void printBudgetLine(const char* what, const std::vector<double>& v) {
  double p50 = percentile(v, 50), p99 = percentile(v, 99);
  std::printf("%s median %.3f ms (%.2f %% of 16.7 ms), p99 %.3f ms (%.2f %%), max %.3f ms\n", what, p50,
              100 * p50 / kBudgetMs, p99, 100 * p99 / kBudgetMs, v.empty() ? 0 : *std::max_element(v.begin(), v.end()));
}

int headless(const Options& o) {
  vr::EngineConfig config;
  config.headless = true;
  config.contentDir = vr::Files::dataFolder();
  vr::Engine engine(config);
  setUpGame(engine, o);
  auto t0 = Clock::now();
  GameRun run = runGame(engine, o.races, 0, o.sites > 0);
  double wall = ms(t0, Clock::now()) / 1000;

  std::printf("race, headless: %d races, seed %u, %d cores usable, %.1f s\n", int(run.races.size()), o.seed,
              usableCores(), wall);
  std::printf("steady live frames: each race's live frames after its first %d\n", kWarmLiveFrames);
  std::vector<double> logic, step, parts[kParts];
  uint64_t allocs = 0, allAllocs = 0, laterAllocs = 0;
  int frames = 0, laterFrames = 0;
  for (size_t i = 0; i < run.races.size(); ++i) {
    const RaceFigures& r = run.races[i];
    if (r.liveFrames == 0) continue;
    std::printf("  race %zu (%s, %zu bots): %d live frames, %d steady; %llu heap allocations (main thread; %llu by operator new) in %d of them, at most "
                "%llu in one; %llu on every thread; the autoplay's own, not counted: %llu\n",
                i + 1, r.won ? "won" : "lost", r.bots, r.liveFrames, r.steadyFrames,
                static_cast<unsigned long long>(r.steadyAllocs), static_cast<unsigned long long>(r.steadyNews), r.allocFrames,
                static_cast<unsigned long long>(r.maxFrameAllocs), static_cast<unsigned long long>(r.steadyAllAllocs),
                static_cast<unsigned long long>(r.playerAllocs));
    logic.insert(logic.end(), r.logicMs.begin(), r.logicMs.end());
    step.insert(step.end(), r.stepMs.begin(), r.stepMs.end());
    for (int k = 0; k < kParts; ++k) parts[k].insert(parts[k].end(), r.parts[k].begin(), r.parts[k].end());
    allocs += r.steadyAllocs;
    allAllocs += r.steadyAllAllocs;
    frames += r.steadyFrames;
    if (i > 0) {
      laterAllocs += r.steadyAllocs;
      laterFrames += r.steadyFrames;
    }
  }
  printBudgetLine("game logic:", logic);
  printBudgetLine("whole step:", step);
  for (int k = 0; k < kParts; ++k)
    std::printf("  %-23s median %.3f ms, p99 %.3f ms\n", kPartNames[k], percentile(parts[k], 50),
                percentile(parts[k], 99));
  std::printf("heap allocations per steady live frame: %.3f (main thread, %llu in %d frames), %.3f on every thread; "
              "races after the first: %.3f\n",
              frames ? double(allocs) / frames : 0.0, static_cast<unsigned long long>(allocs), frames,
              frames ? double(allAllocs) / frames : 0.0, laterFrames ? double(laterAllocs) / laterFrames : 0.0);
  for (size_t i = 0; i < run.builds.size(); ++i) {
    const BuildFigures& b = run.builds[i];
    std::printf("race scene build %zu: %.1f ms of work in %d frames (clone frame %.1f ms, first engine frame %.1f "
                "ms, longest %.1f ms); then %d frames waiting for the video, %.1f ms; %.1f ms real time\n",
                i + 1, b.workMs, b.frames - b.waitFrames, b.cloneFrameMs, b.firstFrameMs, b.longestMs, b.waitFrames,
                b.waitMs, b.wallMs);
  }
  if (o.sites > 0) vrbench::reportSites(o.sites, "steady live frames");
  return run.races.empty() ? 1 : 0;
}

// The bare stage video on a plain camera in a second window of the same process, one frame
// drawn after each race frame so both meet the same machine. The video plays in real time (each
// frame moves it on by the time since the previous one). Its camera node sits in the race's
// world with the camera switched off, so the race's own renderer never sees it.
class BareBackdrop {
 public:
  // One frame, opening the window and the video the first time; `keep` records it.
  void frame(vr::Engine& engine, const std::string& clip, bool keep) {
    if (!opened_) open(engine, clip);
    if (!side_.device || !player_) return;
    side_.device->activate();  // the switch from the race's window, not the frame's work
    const double c0 = processCpuMs();
    auto t0 = Clock::now();
    if (!player_->isPlaying()) {
      player_->seekToFrame(0);
      player_->play();
    }
    player_->update(last_ ? ms(*last_, t0) / 1000.0 : 1.0 / 60.0);
    last_ = t0;
    side_.device->drawFrame(scene_);
    side_.window->swap();
    if (keep) {
      wallMs.push_back(ms(t0, Clock::now()));
      cpuMs.push_back(processCpuMs() - c0);
    }
  }
  void close() {
    if (player_) player_->close();
    side_ = {};
  }
  std::vector<double> wallMs, cpuMs;

 private:
  void open(vr::Engine& engine, const std::string& clip) {
    opened_ = true;
    vr::WindowOptions wo;
    wo.title = "bare backdrop";
    wo.width = 768;
    wo.height = 1024;
    wo.capFrameRate = false;
    side_ = vr::openSideWindow(wo);
    if (!side_.device) return;
    player_ = std::make_shared<vr::VideoPlayer>();
    player_->prepare(vr::Files::dataFolder() + "/" + clip);
    player_->waitForFrame(10);
    player_->play();
    vr::SceneNode* node = engine.world().createNode("BareBackdropCamera");
    auto* cam = node->addComponent<vr::Camera>();
    cam->fieldOfView = 60;
    cam->setEnabled(false);
    vr::VideoBackdrop::on(*node).setPlayer(player_);
    scene_.cameras = {cam};
  }
  bool opened_ = false;
  vr::SideWindow side_;
  std::shared_ptr<vr::VideoPlayer> player_;
  vr::FrameScene scene_;
  std::optional<Clock::time_point> last_;
};

int windowed(const Options& o) {
  std::vector<double> race, raceCpu, parts[kParts];
  BareBackdrop bare;
  double draws = 0, culled = 0, textPerFrame = 0;
  char sceneLine[256] = "";
  std::string clip;
  double perStep = 0;
  {
    vr::EngineConfig config;
    config.contentDir = vr::Files::dataFolder();
    vr::Engine engine(config);
    vr::WindowOptions wo;
    wo.width = 768;
    wo.height = 1024;
    wo.capFrameRate = false;
    if (!vr::installWindowedRendering(engine, wo)) {
      std::fprintf(stderr, "bench_race: no window, nothing to measure\n");
      return 1;
    }
    setUpGame(engine, o);
    GameRun run = runGame(engine, 1, o.windowFrames, false, [&](const std::string& c, bool steady) {
      bare.frame(engine, c, steady);
    });
    bare.close();
    for (const RaceFigures& r : run.races) {
      race.insert(race.end(), r.stepMs.begin(), r.stepMs.end());
      raceCpu.insert(raceCpu.end(), r.cpuMs.begin(), r.cpuMs.end());
      for (int k = 0; k < kParts; ++k) parts[k].insert(parts[k].end(), r.parts[k].begin(), r.parts[k].end());
    }
    clip = run.clip;
    std::snprintf(sceneLine, sizeof sceneLine,
                  "scene (median per frame): %.0f cameras, %.0f meshes, %.0f sprites, %.0f labels, %.0f particle "
                  "systems, %.0f trails",
                  percentile(run.cameras, 50), percentile(run.meshes, 50), percentile(run.sprites, 50),
                  percentile(run.labels, 50), percentile(run.particles, 50), percentile(run.trails, 50));
    draws = percentile(run.drawCalls, 50);
    culled = percentile(run.culled, 50);
    if (run.textUploads.size() > 1)
      textPerFrame = (run.textUploads.back() - run.textUploads.front()) / double(run.textUploads.size() - 1);
    for (double d : run.videoFramesPerStep) perStep += d;
    if (!run.videoFramesPerStep.empty()) perStep /= double(run.videoFramesPerStep.size());
  }
  if (race.empty() || clip.empty()) {
    std::fprintf(stderr, "bench_race: the race never went live with a stage video\n");
    return 1;
  }
  if (bare.wallMs.empty()) {
    std::fprintf(stderr, "bench_race: the bare backdrop could not be drawn\n");
    return 1;
  }
  const std::vector<double>& bareMs = bare.wallMs;
  double r50 = percentile(race, 50), b50 = percentile(bareMs, 50);
  std::printf("race, 768 x 1024 window: %zu live race frames after %d, seed %u, %d cores usable\n", race.size(),
              kWarmLiveFrames, o.seed, usableCores());
  std::printf("stage video %s, %.2f video frames per race frame; %.0f draw calls (%.0f meshes out of view left "
              "out), %.2f text uploads per frame\n",
              clip.c_str(), perStep, draws, culled, textPerFrame);
  std::printf("%s\n", sceneLine);
  printBudgetLine("race frame:   ", race);
  for (int k = 0; k < kParts; ++k)
    std::printf("  %-23s median %.3f ms, p99 %.3f ms\n", kPartNames[k], percentile(parts[k], 50),
                percentile(parts[k], 99));
  printBudgetLine("bare backdrop:", bareMs);
  std::printf("race frame / bare backdrop: median %.2f, p99 %.2f\n", r50 / b50,
              percentile(race, 99) / percentile(bareMs, 99));
  const double rc = percentile(raceCpu, 50), bc = percentile(bare.cpuMs, 50);
  std::printf("processor time per frame, every thread: race median %.3f ms, bare backdrop %.3f ms, ratio %.2f\n", rc,
              bc, bc > 0 ? rc / bc : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  vrbench::markMainThread();
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
    if (a == "--window")
      o.window = true;
    else if (a == "--races")
      o.races = std::max(1, next());
    else if (a == "--seed")
      o.seed = uint32_t(next());
    else if (a == "--sites")
      o.sites = next();
    else if (a == "--frames")
      o.windowFrames = std::max(60, next());
    else {
      std::fprintf(stderr, "usage: bench_race [--window] [--races N] [--seed S] [--sites K] [--frames F]\n");
      return 2;
    }
  }
  // A fresh save folder, so every run starts from the same profile; the log stays quiet.
  fs::path save = fs::temp_directory_path() / ("vr_race_bench_" + std::to_string(getpid()));
  fs::create_directories(save);
  vr::Files::setSaveFolder(save.string());
  vr::Files::setDataFolder(VR_CONTENT_DIR);  // the build's content
  int code = o.window ? windowed(o) : headless(o);
  std::error_code ec;
  fs::remove_all(save, ec);
  return code;
}
