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
//   - with --window: races on several stages in a 768 x 1024 window, each frame playing 1/60 s
//     (a new video frame every other frame at the car's base speed), against the bare stage
//     video drawn in a second window of the same process, one bare frame after each race frame
//     (each race frame's whole step and each bare frame's drawing, present included), and
//     against `ffplay` playing the same stage file (processor time per displayed frame).
//
//   bench_race [--races N] [--seed S] [--sites K]           headless, N races (default 3)
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_race --window [--stages N] [--frames F] [--ffplay S]
//   taskset -c 0,1 ...                                        the 2-core figures
//   ... --ghost GHOSTS.DAT                                     the same with a ghost riding
//                                                             (the file's run of the first stage)
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
#include <map>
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
#include "platform/loop/time.h"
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
  int windowFrames = 600;  // live race frames measured in each race with --window
  int windowRaces = 3;     // races (stages) measured with --window
  double ffplaySeconds = 10;  // of the plain player per stage with --window; 0 leaves it out
  bool filterEachFrame = false;  // the backdrops filter the video on the GPU in every drawn frame
  std::string ghostFile;   // a ghosts.dat to race against, copied into the fresh save folder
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
  std::string clip;               // the stage video of its measured frames
  double videoFramesPerStep = 0;  // stage video frames advanced, summed over videoSteps frames
  int videoSteps = 0;
  int pausedFrames = 0;  // measured frames with the game's time stopped (a paused race)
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
  std::vector<double> drawCalls, textUploads, culled;  // per steady live frame (a window only)
  std::vector<double> cameras, meshes, sprites, labels, particles, trails;  // gathered per frame
};

// Called after every live race frame with the stage video's clip and whether the frame was
// one of the measured (steady) ones.
using LiveFrameHook = std::function<void(const std::string& clip, bool steady)>;

// Steps the game until `races` races have ended; with `perRace` > 0 only that many steady live
// frames of each race are measured (and shown to the hook), the rest of the race runs on.
GameRun runGame(vr::Engine& engine, int races, int perRace, bool captureStacks, const LiveFrameHook& afterLive = {}) {
  GameRun run;
  Stamps& at = engine.addSystem(std::make_unique<Stamps>());
  vr::NodeRef engineNode;
  bool counted = true, building = false;
  int live = 0, ended = 0;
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
      const bool measured = perRace <= 0 || r.steadyFrames < perRace;
      if (afterLive && measured) {
        const clMaestro* m = e->maestro.get();
        const clVideoStage* stage = m ? m->videoStage.get() : nullptr;
        const vr::VideoPlayerComponent* vp = stage ? stage->videoPlayer.get() : nullptr;
        if (vp && !vp->clip.empty()) afterLive(vp->clip, steady);
      }
      if (live++ >= kWarmLiveFrames && measured) {
        ++r.steadyFrames;
        r.logicMs.push_back(engine.lastLogicMillis());
        if (vr::Time::timeScale() == 0) ++r.pausedFrames;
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
          r.clip = vp->clip;
          int64_t shown = vp->shownFrame();
          if (lastShown >= 0) {
            r.videoFramesPerStep += double(shown - lastShown);
            ++r.videoSteps;
          }
          lastShown = shown;
        }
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

void printBuilds(const GameRun& run) {
  for (size_t i = 0; i < run.builds.size(); ++i) {
    const BuildFigures& b = run.builds[i];
    std::printf("race scene build %zu: %.1f ms of work in %d frames (clone frame %.1f ms, first engine frame %.1f "
                "ms, longest %.1f ms); then %d frames waiting for the video, %.1f ms; %.1f ms real time\n",
                i + 1, b.workMs, b.frames - b.waitFrames, b.cloneFrameMs, b.firstFrameMs, b.longestMs, b.waitFrames,
                b.waitMs, b.wallMs);
  }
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
  printBuilds(run);
  if (o.sites > 0) vrbench::reportSites(o.sites, "steady live frames");
  return run.races.empty() ? 1 : 0;
}

// The bare stage video on a plain camera in a second window of the same process, one frame
// drawn after each race frame so both meet the same machine. The video plays as the race's does
// at 60 fps: each bare frame moves it on by 1/60 s. Its camera node sits in the race's world with
// the camera switched off, so the race's own renderer never sees it. A new clip reopens the player.
class BareBackdrop {
 public:
  struct Series {
    std::vector<double> wallMs, cpuMs;
  };
  // One frame, opening the window the first time and the video when the clip changes; `keep`
  // records it under the clip.
  void frame(const std::string& clip, bool keep, bool scaleOnce) {
    if (backdrop_) backdrop_->scaleOnce = scaleOnce;
    if (!side_.device) return;
    if (clip != clip_) play(clip);
    side_.device->activate();  // the switch from the race's window, not the frame's work
    const double c0 = processCpuMs();
    auto t0 = Clock::now();
    if (!player_->isPlaying()) {
      player_->seekToFrame(0);
      player_->play();
    }
    player_->update(1.0 / 60.0);
    side_.device->drawFrame(scene_);
    side_.window->swap();
    if (keep) {
      Series& s = series[clip];
      s.wallMs.push_back(ms(t0, Clock::now()));
      s.cpuMs.push_back(processCpuMs() - c0);
    }
  }
  void close() {
    if (player_) player_->close();
    side_ = {};
  }
  std::map<std::string, Series> series;

  // Opens the window before the game starts: the focus it takes from the race's window is lost
  // outside a race, which would otherwise pause the race.
  void open(vr::Engine& engine) {
    vr::WindowOptions wo;
    wo.title = "bare backdrop";
    wo.width = 768;
    wo.height = 1024;
    wo.capFrameRate = false;
    side_ = vr::openSideWindow(wo);
    if (!side_.device) return;
    player_ = std::make_shared<vr::VideoPlayer>();
    vr::SceneNode* node = engine.world().createNode("BareBackdropCamera");
    auto* cam = node->addComponent<vr::Camera>();
    cam->fieldOfView = 60;
    cam->setEnabled(false);
    backdrop_ = &vr::VideoBackdrop::on(*node);
    backdrop_->setPlayer(player_);
    scene_.cameras = {cam};
  }
  void play(const std::string& clip) {
    clip_ = clip;
    player_->prepare(vr::Files::dataFolder() + "/" + clip);
    player_->waitForFrame(10);
    player_->play();
  }
  std::string clip_;
  vr::SideWindow side_;
  std::shared_ptr<vr::VideoPlayer> player_;
  vr::VideoBackdrop* backdrop_ = nullptr;  // on the bare camera's node, which lives as long as the world
  vr::FrameScene scene_;
};

// Processor time (every thread, from the kernel's accounting of the finished child) of `ffplay`
// playing `seconds` of the file in a 768 x 1024 window on the same display and cores; -1 when it
// cannot run.
double ffplayCpuMs(const std::string& file, double seconds) {
  const std::string t = std::to_string(seconds);
  std::vector<std::string> args = {"ffplay", "-v", "error", "-nostats", "-an", "-sync", "video", "-autoexit",
                                   "-x", "768", "-y", "1024", "-t", t, "-window_title", "ffplay reference", file};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ffplay", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
         double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
}

// The plain video player's processor time per displayed frame of the file: two plays, of 2 s and
// of `seconds`, so its start (window, codec, first frames) cancels out. 0 when it cannot run.
double ffplayCpuPerFrame(const std::string& file, double seconds, double fps) {
  constexpr double kShort = 2;
  if (seconds <= kShort) return 0;
  const double shortRun = ffplayCpuMs(file, kShort), longRun = ffplayCpuMs(file, seconds);
  if (shortRun < 0 || longRun < 0) return 0;
  return std::max(0.0, longRun - shortRun) / ((seconds - kShort) * fps);
}

int windowed(const Options& o) {
  BareBackdrop bare;
  GameRun run;
  {
    vr::EngineConfig config;
    config.contentDir = vr::Files::dataFolder();
    vr::Engine engine(config);
    vr::WindowOptions wo;
    wo.width = 768;
    wo.height = 1024;
    wo.capFrameRate = false;
    wo.fixedFrameTime = 1.0 / 60.0;  // as fast as it goes, each frame playing as a 60 fps one does
    if (!vr::installWindowedRendering(engine, wo)) {
      std::fprintf(stderr, "bench_race: no window, nothing to measure\n");
      return 1;
    }
    bare.open(engine);
    setUpGame(engine, o);
    run = runGame(engine, o.windowRaces, o.windowFrames, false, [&](const std::string& c, bool steady) {
      if (vr::Camera* cam = vr::Camera::main())
        if (auto* b = cam->node().getComponent<vr::VideoBackdrop>()) b->scaleOnce = !o.filterEachFrame;
      bare.frame(c, steady, !o.filterEachFrame);
    });
    bare.close();
  }
  std::printf("race, 768 x 1024 window, 60 fps play (each frame 1/60 s of game, run back to back): %d races, "
              "%d live frames measured each after %d, seed %u, %d cores usable; the video %s\n",
              int(run.races.size()), o.windowFrames, kWarmLiveFrames, o.seed, usableCores(),
              o.filterEachFrame ? "filtered on the GPU in every drawn frame" : "scaled once per video frame");
  printBuilds(run);
  int shown = 0;
  for (size_t i = 0; i < run.races.size(); ++i) {
    const RaceFigures& r = run.races[i];
    auto found = bare.series.find(r.clip);
    if (r.stepMs.empty() || r.clip.empty() || found == bare.series.end()) continue;
    const BareBackdrop::Series& b = found->second;
    ++shown;
    const double r50 = percentile(r.stepMs, 50), b50 = percentile(b.wallMs, 50);
    const double rc = percentile(r.cpuMs, 50), bc = percentile(b.cpuMs, 50);
    std::printf("race %zu, stage video %s: %.2f video frames per race frame\n", i + 1, r.clip.c_str(),
                r.videoSteps ? r.videoFramesPerStep / r.videoSteps : 0.0);
    if (r.pausedFrames)
      std::printf("  WARNING: the race was paused in %d of the measured frames\n", r.pausedFrames);
    printBudgetLine("  race frame:   ", r.stepMs);
    for (int k = 0; k < kParts; ++k)
      std::printf("    %-23s median %.3f ms, p99 %.3f ms\n", kPartNames[k], percentile(r.parts[k], 50),
                  percentile(r.parts[k], 99));
    printBudgetLine("  bare backdrop:", b.wallMs);
    std::printf("  race frame / bare backdrop: median %.2f, p99 %.2f\n", r50 / b50,
                percentile(r.stepMs, 99) / percentile(b.wallMs, 99));
    std::printf("  processor time per frame, every thread: race median %.3f ms, bare backdrop %.3f ms, ratio %.2f\n",
                rc, bc, bc > 0 ? rc / bc : 0.0);
    if (o.ffplaySeconds > 0) {
      const double ref = ffplayCpuPerFrame(vr::Files::dataFolder() + "/" + r.clip, o.ffplaySeconds, 30.0);
      if (ref > 0)
        std::printf("  ffplay on the same file in a 768 x 1024 window (%.0f s less 2 s, its start left out): %.3f ms "
                    "of processor time per displayed frame; race frame / ffplay frame %.2f\n",
                    o.ffplaySeconds, ref, rc / ref);
      else
        std::printf("  ffplay did not run (not installed, or no display)\n");
    }
  }
  if (shown == 0) {
    std::fprintf(stderr, "bench_race: no race went live with a stage video and a bare backdrop\n");
    return 1;
  }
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
    else if (a == "--stages")
      o.windowRaces = std::max(1, next());
    else if (a == "--ffplay")
      o.ffplaySeconds = std::max(0, next());
    else if (a == "--filter-each-frame")
      o.filterEachFrame = true;
    else if (a == "--ghost" && i + 1 < argc)
      o.ghostFile = argv[++i];
    else {
      std::fprintf(stderr,
                   "usage: bench_race [--window [--stages N] [--frames F] [--ffplay SECONDS] [--filter-each-frame]] [--races N] [--seed S] [--sites K] "
                   "[--ghost FILE]\n");
      return 2;
    }
  }
  // A fresh save folder, so every run starts from the same profile; the log stays quiet.
  fs::path save = fs::temp_directory_path() / ("vr_race_bench_" + std::to_string(getpid()));
  fs::create_directories(save);
  vr::Files::setSaveFolder(save.string());
  vr::Files::setDataFolder(VR_CONTENT_DIR);  // the build's content
  if (!o.ghostFile.empty()) {
    std::error_code copied;
    fs::copy_file(o.ghostFile, save / "ghosts.dat", copied);
    if (copied) {
      std::fprintf(stderr, "bench_race: cannot copy %s: %s\n", o.ghostFile.c_str(), copied.message().c_str());
      return 2;
    }
    std::printf("racing against the ghost in %s\n", o.ghostFile.c_str());
  }
  int code = o.window ? windowed(o) : headless(o);
  std::error_code ec;
  fs::remove_all(save, ec);
  return code;
}
